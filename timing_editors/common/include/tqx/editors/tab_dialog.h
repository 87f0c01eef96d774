// TabDialog: the base of every editor page. A page shows the timing record in its controls, stores the
// controls back, and recalculates the derived values live while the user types.
#pragma once

#include "tqx/editors/editor_context.h"

#include <TQX09USB30/TQXSettingInfo.h>

#include <QWidget>

#include <map>

namespace tqx::editors {

class TabDialog : public QWidget {
    Q_OBJECT
public:
    TabDialog(const EditorContext& context, QWidget* parent = nullptr);
    ~TabDialog() override;

    // The record the page works on (not owned).
    void SetSettingInfo(sTQXSettingInfo2* info) { m_pInfo = info; }
    sTQXSettingInfo2* SettingInfo() const { return m_pInfo; }

    // Fills every control from the record (lists first), shows the derived values, sets both flags.
    virtual void ShowPage() = 0;
    // Reads every control into the record. Always 1.
    virtual int StorePage() = 0;
    // Fills the controls from the record again without refilling the clock lists. Always 1.
    virtual int RefreshPage() = 0;
    // With both flags on: StorePage, the page's frame width and height, UpdateDerived; 1. Otherwise 0.
    virtual int Recalculate() = 0;
    // Switches live recalculation on or off.
    virtual void EnableRecalc(bool on) = 0;
    // Derives the page's timing fields (pages that derive them) and shows frame width, height and rate.
    virtual int UpdateDerived() = 0;

    bool IsFilled() const { return m_filled; }
    bool IsRecalcEnabled() const { return m_recalcEnabled; }

    // The control with that identifier, or null.
    QWidget* Control(int id) const;
    template <class T> T* ControlAs(int id) const { return qobject_cast<T*>(Control(id)); }
    void RegisterControl(int id, QWidget* control);

protected:
    bool RecalcAllowed() const { return m_filled && m_recalcEnabled; }
    void SetFlags() {
        m_filled = true;
        m_recalcEnabled = true;
    }
    const EditorContext& Context() const { return context_; }

    sTQXSettingInfo2* m_pInfo = nullptr;
    bool m_filled = false;
    bool m_recalcEnabled = false;

private:
    const EditorContext& context_;
    std::map<int, QWidget*> controls_;
};

} // namespace tqx::editors
