// The binding layer of the editor pages: each entry ties one record field to one control with its text
// form, and knows how to show the field in the control and how to store the control into the field.
#pragma once

#include <TQX09USB30/TQXSettingInfo.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tqx::editors {

using IntField = int32_t sTQXSettingInfo2::*;
using RealField = double sTQXSettingInfo2::*;

// What a list stores when nothing is selected.
enum class NoSelection { Zero, MinusOne, Keep };

// One field-to-control tie. Showing never emits change notifications, so filling a page never runs
// the page's recalculation; storing reads the control as the user left it.
struct FieldBinding {
    std::function<void(const sTQXSettingInfo2&)> show;
    std::function<void(sTQXSettingInfo2&)> store;
};

// Selects the item whose text is exactly text; no such item leaves the list without a selection.
void selectItemByText(QComboBox* list, const QString& text);
// Selects item index, or nothing when index names no item.
void selectItemByIndex(QComboBox* list, int index);

class BindingSet {
public:
    // Integer edit, "%d".
    void decimal(QLineEdit* edit, IntField field);
    // Hexadecimal edit, "%X", read in base 16.
    void hex(QLineEdit* edit, IntField field);
    // List whose selected position is the value. With firstWhenAbove >= 0, values at or above it select
    // item 0 (the byte-swap lists).
    void index(QComboBox* list, IntField field, NoSelection none, int firstWhenAbove = -1);
    // List of numbers ("8", "16", ...) selected by the value's "%d" text; stores the selected text as a
    // number (nothing selected reads as 0).
    void numberText(QComboBox* list, IntField field);
    // Clock list: selected by the value's text in format; stores the selected text as a real, or
    // valueWhenNone when nothing is selected.
    void realText(QComboBox* list, RealField field, const char* format, double valueWhenNone);
    // Check box: ticked when bit 0 of the value is set (with onlyZeroOrOne the box is set only for the
    // values 0 and 1 and otherwise left as it is); the store writes the check state, 1 or 0.
    void check(QCheckBox* box, IntField field, bool onlyZeroOrOne);
    // The external-sync mode word: three lists on bits 0-1, 4-5 and 8-9 (an unselected list gives 0).
    void extSync(QComboBox* mode, QComboBox* polarity, QComboBox* stretch, IntField field);
    // List whose items stand for the values in itemValues. valueToItem gives the item to select for a
    // value, or -2 to leave the selection as it is; storing with nothing selected keeps the field.
    void mapped(QComboBox* list, IntField field, std::vector<int32_t> itemValues,
                const std::function<int(int32_t)>& valueToItem);
    // Anything else.
    void custom(FieldBinding binding);

    void showAll(const sTQXSettingInfo2& info) const;
    void storeAll(sTQXSettingInfo2& info) const;

private:
    std::vector<FieldBinding> bindings_;
};

} // namespace tqx::editors
