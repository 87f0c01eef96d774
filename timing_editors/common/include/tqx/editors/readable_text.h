// The editors' texts that are given in Japanese (the About entry and the About box caption of most
// editors), and what is shown instead where no installed font can draw Japanese.
#pragma once

#include <QString>

namespace tqx::editors {

// True when an installed font covers Japanese text.
bool japaneseFontInstalled();

// text itself where the fonts can draw it; otherwise its Japanese words for "version information" put as
// "About" ("About MipiTimer(&A)..."), so that the only way to the About box never shows as empty boxes.
QString readableText(const QString& text, bool japaneseFont);

} // namespace tqx::editors
