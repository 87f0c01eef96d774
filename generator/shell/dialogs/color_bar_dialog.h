// CColorBarDialog: the modeless Color Bar dialog, showing position and colour of the pixel under the mouse.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QSize>

#include <array>
#include <functional>

class CGenOption;
class CTQXBulkData;
class QFrame;
class QLineEdit;

namespace tqx::shell {

// Made once per view and shown again on later uses; closing only hides it. It has no handlers of its own:
// the view pushes each mouse position to ShowPixel while the dialog is visible.
class CColorBarDialog : public QDialog {
    Q_OBJECT
public:
    // frames gives the document's current frame list (null when there is none); it is asked at every
    // update because the document replaces the list at each analysis. options are the document's.
    CColorBarDialog(std::function<CTQXBulkData*()> frames, const CGenOption& options,
                    QWidget* parent = nullptr);

    enum Field { Mouse, R, G, B, Y, U, V, FieldCount };
    QLineEdit* field(Field f) const { return fields_[static_cast<std::size_t>(f)]; }
    QFrame* swatch() const { return swatch_; }

public slots:
    // point: the picture point under the mouse; picture: the picture's width and height. A point outside
    // the picture or the frame data leaves the dialog as it is.
    void ShowPixel(QPoint point, QSize picture);

private:
    void setSwatch(int r, int g, int b);

    std::function<CTQXBulkData*()> frames_;
    const CGenOption& options_;
    std::array<QLineEdit*, FieldCount> fields_{};
    QFrame* swatch_;
};

} // namespace tqx::shell
