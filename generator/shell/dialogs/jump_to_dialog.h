// CJumpToDialog: the modeless Jump To dialog, moving to a frame by slider or number (counted from 1).
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QSlider;

namespace tqx::shell {

// What the dialog works on: the frame list's total and current frame when it opens, and the document's
// move to a frame (index counted from 0; the document refuses indexes outside its list).
struct JumpToTarget {
    int totalFrames = 0;
    int currentFrame = 0;
    std::function<void(int)> goToFrame;
};

// Deletes itself when closed; each Jump To command makes a new one.
class CJumpToDialog : public QDialog {
    Q_OBJECT
public:
    explicit CJumpToDialog(JumpToTarget target, QWidget* parent = nullptr);

    QSlider* slider() const { return slider_; }
    QLineEdit* frameEdit() const { return frame_; }
    QLabel* maximumLabel() const { return maximum_; }

private:
    void onSliderMoved(int position);
    void onFrameEdited(const QString& text);

    JumpToTarget target_;
    QSlider* slider_;
    QLineEdit* frame_;
    QLabel* maximum_;
};

} // namespace tqx::shell
