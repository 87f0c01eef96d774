// CDeviceDebugDlg: binds the Device Debug widgets to the register actions.
#include "device_debug_dialog.h"

#include "register_debug.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <string>
#include <utility>

namespace tqx::shell {

namespace {
// Builds the Device Debug dialog: hex edit fields for a register address and its write and read
// values, step buttons, a dump view, one dump button per register block and four frame-memory test
// buttons. Each click handler makes a fresh RegisterDebug over the document's control, device id
// and message sink, and uses it for that one action. Addresses and values are parsed from the edit
// fields at click time and shown back as eight zero-padded hex digits, e.g. 0x1A becomes
// "0000001a". Between clicks the dialog keeps only the last script path. runDeviceDebug shows the
// dialog modally, through the context's prompts when they are set.
QString hex8(uint32_t v) {
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0'));
}

// The dump's "\r\n" line ends as the edit shows them.
QString dumpForDisplay(const std::string& text) {
    // A lone "\r" that is not followed by "\n" is left as it is.
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The dump buttons' control ids, in the order of the register blocks.
constexpr std::array<int, tqx::playback::kRegisterBlocks.size()> kBlockButtonIds{1080, 1084, 1085, 1087,
                                                                                 1095, 1089, 1091, 1092};
} // namespace

CDeviceDebugDlg::CDeviceDebugDlg(DeviceContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
    setWindowTitle(QStringLiteral("Device Debug"));
    // The length limit of 8 fits the eight hex digits that hex8 writes, and the fixed font keeps
    // those digits aligned.
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(8);
        e->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        return e;
    };
    // The object names carry the control ids, in the same way as addButton's "button<id>" names.
    address_ = edit("edit1081");
    writeValue_ = edit("edit1082");
    readValue_ = edit("edit1083");
    dump_ = new QPlainTextEdit(this);
    dump_->setObjectName(QStringLiteral("edit1088"));
    dump_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    dump_->setMinimumSize(420, 150);

    auto* layout = new QVBoxLayout(this);
    auto* script = addButton(1072, "Setting File Write...");
    layout->addWidget(script, 0, Qt::AlignLeft);

    auto* regs = new QGridLayout;
    regs->addWidget(new QLabel(QStringLiteral("FPGA Reg. Adr."), this), 0, 0);
    regs->addWidget(new QLabel(QStringLiteral("Write Value"), this), 0, 1);
    regs->addWidget(new QLabel(QStringLiteral("Read Value"), this), 0, 2);
    regs->addWidget(address_, 1, 0);
    regs->addWidget(writeValue_, 1, 1);
    regs->addWidget(readValue_, 1, 2);
    regs->addWidget(addButton(1073, "Write"), 2, 1);
    regs->addWidget(addButton(1074, "Read"), 2, 2);
    regs->addWidget(addButton(1076, "IncW"), 3, 1);
    regs->addWidget(addButton(1078, "IncR"), 3, 2);
    regs->addWidget(addButton(1077, "DecW"), 4, 1);
    regs->addWidget(addButton(1079, "DecR"), 4, 2);
    layout->addLayout(regs);

    auto* dumpRow = new QGridLayout;
    dumpRow->addWidget(new QLabel(QStringLiteral("FPGA Reg. Adr. Dump:"), this), 0, 0);
    dumpRow->addWidget(addButton(1075, "Dump"), 0, 1);
    layout->addLayout(dumpRow);
    layout->addWidget(dump_);

    auto* blocks = new QGridLayout;
    int i = 0;
    // The buttons go two to a row, at row i / 2 and column i % 2. For example, the sixth block (i
    // = 5) lands in row 2, column 1.
    for (std::size_t k = 0; k < tqx::playback::kRegisterBlocks.size(); ++k) {
        const tqx::playback::RegisterBlock& block = tqx::playback::kRegisterBlocks[k];
        const std::string caption = std::string(block.title) + " Block Dump";
        QPushButton* button = addButton(kBlockButtonIds[k], caption.c_str());
        const uint32_t base = block.base;
        // base is captured by value, so each button dumps its own block.
        connect(button, &QPushButton::clicked, this, [this, base] { onBlockDump(base); });
        blocks->addWidget(button, i / 2, i % 2);
        ++i;
    }
    layout->addLayout(blocks);

    auto* tests = new QGridLayout;
    tests->addWidget(addButton(1090, "FrmMemWr0Test"), 0, 0);
    tests->addWidget(addButton(1093, "FrmMemWr1Test"), 0, 1);
    tests->addWidget(addButton(1094, "AllFrmMemWrTest"), 1, 0);
    tests->addWidget(addButton(1096, "ManFrmMemWrTest"), 1, 1);
    layout->addLayout(tests);

    connect(script, &QPushButton::clicked, this, &CDeviceDebugDlg::onScript);
    // Every id looked up here was added by addButton above. A step of 4 or -4 moves the address by
    // one 32-bit register.
    connect(buttons_[1073], &QPushButton::clicked, this, [this] { onWrite(0); });
    connect(buttons_[1076], &QPushButton::clicked, this, [this] { onWrite(4); });
    connect(buttons_[1077], &QPushButton::clicked, this, [this] { onWrite(-4); });
    connect(buttons_[1074], &QPushButton::clicked, this, [this] { onRead(0); });
    connect(buttons_[1078], &QPushButton::clicked, this, [this] { onRead(4); });
    connect(buttons_[1079], &QPushButton::clicked, this, [this] { onRead(-4); });
    connect(buttons_[1075], &QPushButton::clicked, this, &CDeviceDebugDlg::onDump);
    // All three of these buttons run the same test without arguments. Only 1096 passes the edit
    // fields.
    for (int id : {1090, 1093, 1094})
        connect(buttons_[id], &QPushButton::clicked, this, [this] { onFrameMemoryTest(false); });
    connect(buttons_[1096], &QPushButton::clicked, this, [this] { onFrameMemoryTest(true); });
}

QPushButton* CDeviceDebugDlg::addButton(int id, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QStringLiteral("button%1").arg(id));
    // With auto-default off, pressing Enter in an edit field does not click whichever button last
    // had focus.
    button->setAutoDefault(false);
    // Buttons are keyed by id for the connects in the constructor, and a repeated id would replace
    // the earlier entry.
    buttons_[id] = button;
    return button;
}

void CDeviceDebugDlg::showAddress(uint32_t address) {
    address_->setText(hex8(address));
}

void CDeviceDebugDlg::onWrite(int step) {
    playback::RegisterDebug debug(*context_.doc->GetControl(), context_.doc->GetDeviceId(), *context_.sink);
    // The address is unsigned, so stepping wraps. For example, DecW at 0x00000000 shows
    // "fffffffc".
    const uint32_t address = playback::parseHexField(address_->text().toStdString());
    const auto outcome = debug.write(address, playback::parseHexField(writeValue_->text().toStdString()));
    // IncW and DecW move on only when the board was closed again.
    if (step != 0 && outcome.closed)
        showAddress(address + static_cast<uint32_t>(step));
}

void CDeviceDebugDlg::onRead(int step) {
    playback::RegisterDebug debug(*context_.doc->GetControl(), context_.doc->GetDeviceId(), *context_.sink);
    const uint32_t address = playback::parseHexField(address_->text().toStdString());
    uint32_t value = 0;
    // The read value is shown only when the read completed, but the address still steps on
    // failure, unlike onWrite.
    if (debug.read(address, value).done)
        readValue_->setText(hex8(value));
    if (step != 0)
        showAddress(address + static_cast<uint32_t>(step));
}

void CDeviceDebugDlg::onDump() {
    dump_->clear();
    playback::RegisterDebug debug(*context_.doc->GetControl(), context_.doc->GetDeviceId(), *context_.sink);
    std::string text;
    // The dump starts at whatever address the field holds when Dump is clicked.
    debug.dumpMemory(playback::parseHexField(address_->text().toStdString()), text);
    dump_->setPlainText(dumpForDisplay(text));
}

void CDeviceDebugDlg::onBlockDump(uint32_t base) {
    dump_->clear();
    playback::RegisterDebug debug(*context_.doc->GetControl(), context_.doc->GetDeviceId(), *context_.sink);
    std::string text;
    debug.dumpBlock(base, text);
    dump_->setPlainText(dumpForDisplay(text));
}

void CDeviceDebugDlg::onFrameMemoryTest(bool manual) {
    playback::RegisterDebug debug(*context_.doc->GetControl(), context_.doc->GetDeviceId(), *context_.sink);
    // The manual test takes the address field and the Read Value field, not the Write Value field,
    // as its two arguments.
    if (manual)
        debug.frameMemoryTest(playback::parseHexField(address_->text().toStdString()),
                              playback::parseHexField(readValue_->text().toStdString()));
    else
        debug.frameMemoryTest();
}

void CDeviceDebugDlg::onScript() {
    const QString filter = QStringLiteral("DATファイル (*.dat);;全てのファイル (*.*)");
    QString path;
    // Without prompts, the standard file chooser opens at the last script chosen.
    if (context_.prompts)
        path = context_.prompts->openFileName(this, QStringLiteral("Setting File Write"), filter);
    else
        path = QFileDialog::getOpenFileName(this, QStringLiteral("Setting File Write"),
                                            QString::fromStdString(lastScript_), filter);
    // A cancelled chooser returns an empty path, so nothing runs and the previous script path
    // stays.
    if (path.isEmpty())
        return;
    lastScript_ = path.toStdString();
    playback::RegisterDebug debug(*context_.doc->GetControl(), context_.doc->GetDeviceId(), *context_.sink);
    // The wait cursor covers the script run, which happens right here on the calling thread, and
    // is restored when runScript returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    debug.runScript(lastScript_);
    QApplication::restoreOverrideCursor();
}

void runDeviceDebug(const DeviceContext& context, QWidget* parent) {
    // The dialog lives on the stack with its own copy of the context and is destroyed when the
    // modal run ends.
    CDeviceDebugDlg dialog(context, parent);
    if (context.prompts)
        context.prompts->exec(dialog);
    else
        dialog.exec();
}

} // namespace tqx::shell
