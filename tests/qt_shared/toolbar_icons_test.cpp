// The toolbar's order and its SVG artwork.
#include "qt_app.h"
#include "tqx/qt/toolbar_icons.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <gtest/gtest.h>

#include <set>

namespace tqx::qt {
namespace {

// Separators are entered as 0 so the expected list shows where the groups break: nineteen slots,
// three of them separators, sixteen commands.
TEST(ToolbarIcons, LayoutFollowsTheToolbarOrder) {
    std::vector<int> ids;
    for (const ToolbarSlot& slot : toolbarLayout())
        ids.push_back(slot.separator ? 0 : static_cast<int>(slot.command));
    EXPECT_EQ(ids, (std::vector<int>{57601, 32803, 0, 32800, 32778, 32801, 32777, 32799, 32782, 32783, 0,
                                     32804, 32806, 32805, 32807, 0, 57667, 57669, 32797}));
}

TEST(ToolbarIcons, EveryCommandHasItsOwnArtworkSharpAtEverySize) {
    test::ensureQtApp();
    // Without the svg plugin every icon would fail to render for this one reason, so it is
    // asserted first to give one clear message.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("svg")) << "SVG image-format plugin missing";
    std::set<QString> paths;
    for (const ToolbarSlot& slot : toolbarLayout()) {
        if (slot.separator)
            continue;
        const QString path = toolbarIconPath(slot.command);
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        // The paths go into a set so that the count of sixteen at the end proves no two buttons
        // share an artwork file.
        paths.insert(path);
        const QIcon icon = toolbarIcon(slot.command);
        for (const int size : {16, 32, 96}) {
            // Rendered from the vector artwork: the pixmap has the asked size, not a scaled bitmap's.
            const QImage image = icon.pixmap(size, size).toImage();
            ASSERT_EQ(image.width(), size) << path.toStdString();
            // Stops at the first pixel with nonzero alpha. A fully transparent image means the
            // artwork drew nothing at that size.
            bool drawn = false;
            for (int y = 0; y < size && !drawn; ++y)
                for (int x = 0; x < size && !drawn; ++x)
                    drawn = qAlpha(image.pixel(x, y)) > 0;
            EXPECT_TRUE(drawn) << path.toStdString() << " at " << size;
        }
        EXPECT_FALSE(toolbarToolTip(slot.command).isEmpty());
    }
    EXPECT_EQ(paths.size(), 16u);
    EXPECT_FALSE(toolbarIcon(32801).isNull());
    // A command outside the layout gets a null icon and no toolbarCommand entry, so looking it up
    // yields nothing instead of some other button's artwork.
    EXPECT_TRUE(toolbarIcon(32781).isNull()); // Jump To has no toolbar button
    EXPECT_FALSE(toolbarCommand(32781).has_value());
}

} // namespace
} // namespace tqx::qt
