// The Qt realisation of windows and dialogs (internal to the layer).
#pragma once
#include <QButtonGroup>
#include <QDialog>
#include <QImage>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/Window.h"

class QAction;
class QMenu;

namespace platform::qt {

class WindowImpl;

// Drawing outside a paint stays above the controls until the next invalidation. The overlay
// covers its parent and follows its size; its image exists only while something is drawn on it,
// and each drawing repaints only the area it touched.
class OverlayWidget : public QWidget {
public:
    OverlayWidget(WindowImpl* owner, QWidget* parent);
    // Draws one primitive into the image (made on first use) and repaints the area it covers.
    void drawPrimitive(const Primitive& p);
    void clear();
    // The image's size; empty while nothing is drawn (for tests).
    Size imageSize() const { return {image_.width(), image_.height()}; }
    // What was drawn on the overlay since it was last cleared (for tests).
    std::vector<Primitive> drawn;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowImpl* owner_;
    QImage image_;
};

class WindowImpl : public Window {
public:
    enum class Kind { Dialog, Main };
    WindowImpl(Kind kind, std::string name, WindowProc proc, WindowImpl* owner);
    ~WindowImpl() override;

    // Construction
    void buildDialog(const DialogTemplate& dialogTemplate);
    void buildMain(const MainWindowSpec& spec);
    intptr_t send(const Message& message);
    void sendCommand(int id, int notification);
    // The close box or Alt+F4 (shared/PLATFORM.md): the procedure hears Close; a dialog whose
    // procedure leaves it alone (returns 0) is cancelled as if its button 2 was clicked.
    void requestClose();
    void paintSurface(QPainter& painter, QSize size);
    void paintTopDecoration(QPainter& painter);
    void defaultCommand(); // Enter
    // F1: a click of the dialog's enabled help button ("&Hilfe"), if it has one.
    bool pressHelpButton();
    QWidget* top() const { return top_; }
    QWidget* surfaceWidget() const { return surface_; }
    // The widget of control `id`, null when there is none (tests).
    QWidget* controlWidget(int id) {
        Control* c = control(id);
        return c ? c->widget : nullptr;
    }
    const OverlayWidget* overlay() const { return overlay_; }
    bool ended() const { return ended_; }
    int endCode() const { return endCode_; }
    bool destroyed() const { return destroyed_; }
    void timerFired(int qtTimerId);
    bool handleAcceleratorKey(const KeyPress& key);
    std::vector<Accelerator> accelerators;
    bool modalRunning = false;

    // Window
    std::string_view templateName() const override { return name_; }
    Window* owner() const override { return owner_; }
    void SetCaption(std::string_view ansiText) override;
    std::string GetCaption() const override;
    Rect GetClientRect() const override;
    void InvalidateRect(bool erase) override;
    void EndDialog(int code) override;
    void DestroyWindow() override;
    void PostCommand(int id, int notification) override;
    void PostTask(std::function<void()> task) override;
    void SetTimer(int id, int milliseconds) override;
    void KillTimer(int id) override;
    std::unique_ptr<Dc> GetDC() override;
    void SetDecoration(int id, std::function<void(Dc&, Rect)> paint) override;

    bool HasControl(int id) const override;
    void SetDlgItemText(int id, std::string_view ansiText) override;
    std::string GetDlgItemText(int id, size_t maxChars) const override;
    void SetDlgItemInt(int id, unsigned value) override;
    std::optional<unsigned> GetDlgItemInt(int id) const override;
    void EnableWindow(int id, bool enable) override;
    bool IsWindowEnabled(int id) const override;
    void SetReadOnly(int id, bool readOnly) override;
    bool IsReadOnly(int id) const override;
    void ShowWindow(int id, bool show) override;
    bool IsWindowVisible(int id) const override;
    void CheckDlgButton(int id, int state) override;
    int IsDlgButtonChecked(int id) const override;
    void CheckRadioButton(int firstId, int lastId, int checkId) override;
    void SetFocus(int id) override;
    int GetFocus() const override;
    Point GetWindowPosition() const override;
    void SetWindowPosition(Point screen) override;
    void MoveWindow(int id, Rect pixels) override;
    Rect GetControlRect(int id) const override;
    void SetControlFont(int id, const FontSpec& font) override;
    void AddOwnerDrawButton(int id, Rect pixels) override;

    void LimitText(int id, int limit) override;
    void SetSel(int id, int start, int end) override;
    void SelectAllOnClick(int id) override;
    std::pair<int, int> GetSel(int id) const override;
    void ReplaceSel(int id, std::string_view ansiText) override;
    void Undo(int id) override;
    int GetLineCount(int id) const override;
    std::string GetLine(int id, int line, size_t maxChars) const override;
    int LineIndex(int id, int line) const override;
    int LineFromChar(int id, int offset) const override;
    bool GetModify(int id) const override;
    void SetModify(int id, bool modified) override;
    int GetTextLength(int id) const override;

    void ListResetContent(int id) override;
    int ListAddString(int id, std::string_view ansiText) override;
    int ListInsertString(int id, int index, std::string_view ansiText) override;
    void ListAddStrings(int id, std::vector<std::string> ansiTexts) override;
    void ListDeleteString(int id, int index) override;
    int ListGetCount(int id) const override;
    std::string ListGetText(int id, int index) const override;
    void ListSetTabStops(int id, std::span<const int> dialogUnits) override;
    int ListGetCurSel(int id) const override;
    void ListSetCurSel(int id, int index) override;
    bool ListGetSel(int id, int index) const override;
    void ListSetSel(int id, int index, bool selected) override;
    void ListSelItemRange(int id, bool select, int first, int last) override;
    int ListGetSelCount(int id) const override;
    int ListGetTopIndex(int id) const override;
    void ListSetTopIndex(int id, int index) override;
    Rect ListGetItemRect(int id, int index) const override;
    int ListFindString(int id, std::string_view prefix) const override;

    void ComboResetContent(int id) override;
    int ComboAddString(int id, std::string_view ansiText) override;
    int ComboGetCount(int id) const override;
    std::string ComboGetText(int id, int index) const override;
    int ComboGetCurSel(int id) const override;
    void ComboSetCurSel(int id, int index) override;
    int ComboSelectString(int id, std::string_view prefix) override;

    void CheckMenuItem(int command, bool checked) override;
    bool IsMenuItemChecked(int command) const override;

    void ClickButton(int id) override;
    void ClickInto(int id) override;
    void TypeText(int id, std::string_view ansiText) override;
    void ListSelectAsUser(int id, int index, bool doubleClick) override;
    void ComboSelectAsUser(int id, int index, bool doubleClick) override;
    void PressKey(const KeyPress& key) override;
    bool RenderToPng(const std::string& path) override;
    void EnableSpellChecking(int id, std::string_view profileSection, std::string_view profileKey) override;

private:
    // Marks the program's own change of a control for its lifetime, so the change notifications
    // that Qt signals meanwhile are not sent to the procedure. Guards nest.
    class ProgrammaticChange {
    public:
        explicit ProgrammaticChange(WindowImpl& window)
            : window_(window), wasProgrammatic_(std::exchange(window.programmatic_, true)) {}
        ~ProgrammaticChange() { window_.programmatic_ = wasProgrammatic_; }
        ProgrammaticChange(const ProgrammaticChange&) = delete;
        ProgrammaticChange& operator=(const ProgrammaticChange&) = delete;

    private:
        WindowImpl& window_;
        bool wasProgrammatic_;
    };

    struct Control {
        QWidget* widget = nullptr;
        ControlKind kind = ControlKind::Static;
        uint32_t style = 0;
        std::string text; // statics, buttons, group boxes: the ANSI text as set
        int limit = 0;
        int group = 0;
        std::vector<int> tabStops; // pixels
    };
    Control* control(int id);
    const Control* control(int id) const;
    // Building a dialog from its template: one function per kind of control.
    QWidget* createControl(const ControlTemplate& t, int group);
    QWidget* createWidget(const ControlTemplate& t, std::string_view ansiText, int group);
    QWidget* createPushButton(const ControlTemplate& t);
    QWidget* createRadioButton(int group);
    QWidget* createMultiLineEdit(const ControlTemplate& t);
    QWidget* createSingleLineEdit(const ControlTemplate& t);
    QWidget* createListBox(const ControlTemplate& t);
    QWidget* createSimpleCombo(const ControlTemplate& t);
    QWidget* createDropDownCombo(const ControlTemplate& t);
    void placeDialog(const DialogTemplate& t);
    void applyText(Control& c, std::string_view ansiText);
    // Sends a change notification unless the program itself made the change.
    void notifyUserChange(int id, int notification);
    void installDecorationFilter(int id);
    void forgetAsMainWindow();

    Kind kind_;
    std::string name_;
    WindowProc proc_;
    WindowImpl* owner_;
    QPointer<QWidget> top_;
    QWidget* surface_ = nullptr;
    OverlayWidget* overlay_ = nullptr;
    std::map<int, Control> controls_;
    std::map<int, QButtonGroup*> radioGroups_;
    std::map<int, int> timers_; // our id -> Qt timer id
    std::map<int, std::function<void(Dc&, Rect)>> decorations_;
    std::map<int, QAction*> menuActions_;
    std::map<int, bool> menuChecks_;
    bool ended_ = false;
    int endCode_ = 0;
    bool destroyed_ = false;
    bool programmatic_ = false; // suppresses change notifications while the program sets a value
    int defaultButton_ = 1;
};

// When a message box or a modal dialog ends, its owner window is made active again and the control
// that had the focus there gets it back, so the keyboard works on without a click. Nothing else
// does it without a window manager.
class KeyboardReturn {
public:
    explicit KeyboardReturn(QWidget* owner);
    ~KeyboardReturn();
    KeyboardReturn(const KeyboardReturn&) = delete;
    KeyboardReturn& operator=(const KeyboardReturn&) = delete;

private:
    QPointer<QWidget> owner_;
    QPointer<QWidget> focus_;
};

WindowImpl* implOf(Window* window);

// The single main window, for the accelerator filter.
WindowImpl* mainWindow();

} // namespace platform::qt
