// The About box of the suite's programs.
#include "tqx/qt/about_dialog.h"

#include "tqx/qt/suite_icon.h"
#include "tqx/qt/suite_version.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tqx::qt {

namespace {

// Builds a label whose text the user can select with the mouse, named so tests can find it by
// object name; the parent widget owns it, so callers never delete it.
QLabel* addLabel(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// One board row: its caption, the value field (named for tests) and an optional unit right after it.
void addBoardRow(QGridLayout* grid, QWidget* parent, int row, const QString& caption,
                 const std::string& value, const char* name, const QString& unit = {}) {
    // Column 0 holds the caption; column 1 holds a nested row, so the unit sits right after the
    // value rather than in a grid column of its own.
    grid->addWidget(new QLabel(caption, parent), row, 0);
    auto* field = new QHBoxLayout;
    field->addWidget(addLabel(parent, QString::fromStdString(value), name));
    if (!unit.isEmpty())
        field->addWidget(new QLabel(unit, parent));
    // The stretch keeps the value and unit at the left edge when column 1 grows wider than they
    // need.
    field->addStretch(1);
    grid->addLayout(field, row, 1);
}

} // namespace

// The board texts are read here, while the content is built, so the dialog itself never talks to
// the board; deviceId -1 means no board is selected.
AboutContent generatorAboutContent(CTQXControlMin* control, int32_t deviceId) {
    AboutContent content;
    content.caption = QStringLiteral("About TQXGenerator");
    content.programText = QStringLiteral("TQXGenerator Version ") + QStringLiteral(TQX_SUITE_VERSION_STRING);
    content.legalNotice = QStringLiteral(TQX_SUITE_LEGAL_NOTICE);
    content.board = aboutBoardTexts(control, deviceId);
    return content;
}

// The program line is always shown; the later lines appear only when their text is non-empty or,
// for the board block, when board texts were supplied.
CAboutDlg::CAboutDlg(const AboutContent& content, QWidget* parent) : QDialog(parent) {
    setWindowTitle(content.caption);
    auto* icon = new QLabel(this);
    icon->setPixmap(suiteIcon().pixmap(48, 48));

    auto* text = new QVBoxLayout;
    text->addWidget(addLabel(this, content.programText, "aboutText"));
    if (!content.versionText.isEmpty())
        text->addWidget(addLabel(this, content.versionText, "versionText"));
    if (!content.legalNotice.isEmpty())
        text->addWidget(addLabel(this, content.legalNotice, "legalNotice"));
    // Only content that carries board texts, as generatorAboutContent sets, gets the library line
    // and the five-row board grid.
    if (content.board) {
        const AboutBoardTexts& b = *content.board;
        text->addSpacing(8);
        text->addWidget(
            addLabel(this, QStringLiteral("TQXUSB20 Version ") + QString::fromStdString(b.libraryVersion),
                     "libraryVersion"));
        auto* grid = new QGridLayout;
        // Column 1 takes all extra width, so the captions in column 0 stay at their natural width.
        grid->setColumnStretch(1, 1);
        // The revision text already begins with a space and a parenthesis, so an FPGA word 0x105
        // with revision 0x2024 shows as "105 (2024)"; an unreadable board has an empty revision,
        // so only the unknown marker shows.
        addBoardRow(grid, this, 0, QStringLiteral("FPGA Version:"), b.fpgaVersion + b.fpgaRevision,
                    "fpgaVersion");
        addBoardRow(grid, this, 1, QStringLiteral("FW Version:"), b.firmwareVersion, "firmwareVersion");
        addBoardRow(grid, this, 2, QStringLiteral("Board Version:"), b.boardVersion, "boardVersion");
        addBoardRow(grid, this, 3, QStringLiteral("Board Memory:"), b.memoryMb, "boardMemory",
                    QStringLiteral("MB"));
        addBoardRow(grid, this, 4, QStringLiteral("Device ID:"), b.deviceId, "deviceId");
        text->addLayout(grid);
    }

    // The OK button is wired only to accept.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it and it
    // grows to fit longer texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace tqx::qt
