// CAboutDlg: the About box of every program of the suite: icon, program and version lines, and for
// TQXGenerator the library and board fields.
#pragma once

#include "tqx/qt/about_texts.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>

class CTQXControlMin;

namespace tqx::qt {

struct AboutContent {
    QString caption;
    QString programText; // first line, e.g. "ParaTimer, Version 1.0"
    QString versionText; // second line, e.g. "Timing File Editor 1.0.1.3"
    QString legalNotice; // not shown when empty
    std::optional<AboutBoardTexts> board;
};

// TQXGenerator's About content: its version and legal notice, and the library and board fields read
// through the control object for the selected board (-1: none).
AboutContent generatorAboutContent(CTQXControlMin* control, int32_t deviceId);

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(const AboutContent& content, QWidget* parent = nullptr);
};

} // namespace tqx::qt
