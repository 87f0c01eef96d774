// The editors' Japanese texts and their readable stand-ins.
#include "tqx/editors/readable_text.h"

#include <QFontDatabase>
#include <QStringList>

namespace tqx::editors {

bool japaneseFontInstalled() {
    return !QFontDatabase::families(QFontDatabase::Japanese).isEmpty();
}

QString readableText(const QString& text, bool japaneseFont) {
    if (japaneseFont) {
        return text;
    }
    QString readable = text;
    readable.replace(QStringLiteral("バージョン情報"), QStringLiteral("About"));
    return readable;
}

} // namespace tqx::editors
