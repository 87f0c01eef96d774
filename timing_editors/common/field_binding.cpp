// The binding layer of the editor pages.
#include "tqx/editors/field_binding.h"

#include "tqx/editors/text_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

#include <utility>

namespace tqx::editors {

// findText gives -1 when no item matches exactly, and setCurrentIndex takes -1 as no selection.
// The blocker keeps either outcome from emitting change signals.
void selectItemByText(QComboBox* list, const QString& text) {
    const QSignalBlocker block(list);
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly));
}

// Negative and too-large indexes both become -1. For example, index 5 on a three-item list clears
// the selection.
void selectItemByIndex(QComboBox* list, int index) {
    const QSignalBlocker block(list);
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

namespace {

// Blocking the edit's signals keeps setText from emitting textChanged while a page is filled.
void setEditText(QLineEdit* edit, const QString& text) {
    const QSignalBlocker block(edit);
    edit->setText(text);
}

} // namespace

// Both lambdas copy the edit pointer and the member pointer. The widget must therefore still exist
// whenever showAll or storeAll runs.
void BindingSet::decimal(QLineEdit* edit, IntField field) {
    bindings_.push_back({[=](const sTQXSettingInfo2& info) { setEditText(edit, formatDecimal(info.*field)); },
                         [=](sTQXSettingInfo2& info) { info.*field = parseDecimal(edit->text()); }});
}

void BindingSet::hex(QLineEdit* edit, IntField field) {
    bindings_.push_back({[=](const sTQXSettingInfo2& info) { setEditText(edit, formatHex(info.*field)); },
                         [=](sTQXSettingInfo2& info) { info.*field = parseHex(edit->text()); }});
}

// With firstWhenAbove 2, value 3 selects item 0 and value 1 selects item 1. With the default -1,
// every value is used directly as the index.
void BindingSet::index(QComboBox* list, IntField field, NoSelection none, int firstWhenAbove) {
    bindings_.push_back({[=](const sTQXSettingInfo2& info) {
                             const int32_t value = info.*field;
                             selectItemByIndex(list,
                                               firstWhenAbove >= 0 && value >= firstWhenAbove ? 0 : value);
                         },
                         [=](sTQXSettingInfo2& info) {
                             // NoSelection::Keep matches none of the branches, so with nothing
                             // selected the field keeps its old value.
                             const int selected = list->currentIndex();
                             if (selected >= 0) {
                                 info.*field = selected;
                             } else if (none == NoSelection::Zero) {
                                 info.*field = 0;
                             } else if (none == NoSelection::MinusOne) {
                                 info.*field = -1;
                             }
                         }});
}

void BindingSet::numberText(QComboBox* list, IntField field) {
    bindings_.push_back(
        {[=](const sTQXSettingInfo2& info) { selectItemByText(list, formatDecimal(info.*field)); },
         [=](sTQXSettingInfo2& info) {
             // The list text is parsed only when an item is selected; otherwise 0 is stored
             // whatever the text is.
             info.*field = list->currentIndex() >= 0 ? parseDecimal(list->currentText()) : 0;
         }});
}

void BindingSet::realText(QComboBox* list, RealField field, const char* format, double valueWhenNone) {
    bindings_.push_back(
        {[=](const sTQXSettingInfo2& info) { selectItemByText(list, formatReal(format, info.*field)); },
         [=](sTQXSettingInfo2& info) {
             // As in numberText, the text is read only with a selection; otherwise valueWhenNone
             // is stored.
             info.*field = list->currentIndex() >= 0 ? parseReal(list->currentText()) : valueWhenNone;
         }});
}

void BindingSet::check(QCheckBox* box, IntField field, bool onlyZeroOrOne) {
    bindings_.push_back({[=](const sTQXSettingInfo2& info) {
                             const int32_t value = info.*field;
                             // With onlyZeroOrOne, a value such as 2 leaves the box untouched.
                             // Without it, only bit 0 counts, so 2 unticks the box and 3 ticks it.
                             if (onlyZeroOrOne && value != 0 && value != 1) {
                                 return;
                             }
                             const QSignalBlocker block(box);
                             box->setChecked((value & 1) != 0);
                         },
                         [=](sTQXSettingInfo2& info) { info.*field = box->isChecked() ? 1 : 0; }});
}

void BindingSet::extSync(QComboBox* mode, QComboBox* polarity, QComboBox* stretch, IntField field) {
    bindings_.push_back({[=](const sTQXSettingInfo2& info) {
                             const int32_t value = info.*field;
                             // For example, value 0x121 selects mode 1, polarity 2 and stretch 1.
                             // Bits outside these three pairs are not shown and are written back
                             // as 0 on store.
                             selectItemByIndex(mode, value & 3);
                             selectItemByIndex(polarity, (value >> 4) & 3);
                             selectItemByIndex(stretch, (value >> 8) & 3);
                         },
                         [=](sTQXSettingInfo2& info) {
                             // An unselected list (index -1) counts as 0.
                             const auto part = [](const QComboBox* list) {
                                 return std::max(list->currentIndex(), 0);
                             };
                             // For example, mode 1, polarity 2 and stretch 1 give 1 + 32 + 256 =
                             // 289, which is 0x121.
                             info.*field = part(mode) + part(polarity) * 16 + part(stretch) * 256;
                         }});
}

void BindingSet::mapped(QComboBox* list, IntField field, std::vector<int32_t> itemValues,
                        const std::function<int(int32_t)>& valueToItem) {
    bindings_.push_back({[=](const sTQXSettingInfo2& info) {
                             const int item = valueToItem(info.*field);
                             // Only -2 leaves the selection alone. -1, or any index past the list,
                             // clears it through selectItemByIndex.
                             if (item != -2) {
                                 selectItemByIndex(list, item);
                             }
                         },
                         [=, values = std::move(itemValues)](sTQXSettingInfo2& info) {
                             const int item = list->currentIndex();
                             // No selection, or an item beyond the end of values, leaves the field
                             // unchanged.
                             if (item >= 0 && static_cast<size_t>(item) < values.size()) {
                                 info.*field = values[static_cast<size_t>(item)];
                             }
                         }});
}

// A custom binding runs in its place in the order of the other bindings.
void BindingSet::custom(FieldBinding binding) {
    bindings_.push_back(std::move(binding));
}

// Bindings run in the order they were added. If two bindings share a field, the later one's
// control is set last.
void BindingSet::showAll(const sTQXSettingInfo2& info) const {
    for (const FieldBinding& binding : bindings_) {
        binding.show(info);
    }
}

// Also in insertion order, so when two bindings write the same field, the later one's store
// decides the stored value.
void BindingSet::storeAll(sTQXSettingInfo2& info) const {
    for (const FieldBinding& binding : bindings_) {
        binding.store(info);
    }
}

} // namespace tqx::editors
