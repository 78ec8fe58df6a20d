// Widget classes behind windows and controls (internal to the layer).
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QValidator>

namespace platform::qt {

class WindowImpl;
class SpellHighlighter;

class DialogWidget : public QDialog {
public:
    DialogWidget(WindowImpl* impl, QWidget* parent, Qt::WindowFlags flags);
    void detach() { impl_ = nullptr; }
    WindowImpl* impl() const { return impl_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void timerEvent(QTimerEvent*) override;
    void changeEvent(QEvent*) override;
    void reject() override;

private:
    WindowImpl* impl_;
};

class MainWidget : public QMainWindow {
public:
    explicit MainWidget(WindowImpl* impl);
    void detach() { impl_ = nullptr; }

protected:
    void closeEvent(QCloseEvent*) override;
    void timerEvent(QTimerEvent*) override;

private:
    WindowImpl* impl_;
};

class SurfaceWidget : public QWidget {
public:
    SurfaceWidget(WindowImpl* impl, QWidget* parent);
    void detach() { impl_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void reportFirstPaint();
    WindowImpl* impl_;
    bool reported_ = false;
};

class OwnerDrawButton : public QPushButton {
public:
    OwnerDrawButton(WindowImpl* impl, int id, QWidget* parent);
    void detach() { impl_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    WindowImpl* impl_;
    int id_;
};

// A push button that marks the focus with a dotted frame inside its edge whenever it has the focus, by
// Tab, by a mnemonic that several buttons share, or by the program: the style's own mark shows only
// after some keyboard moves and is faint.
class PushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Refuses characters that Windows-1252 cannot hold; optionally turns input to upper case.
class AnsiValidator : public QValidator {
public:
    AnsiValidator(bool upperCase, QObject* parent) : QValidator(parent), upperCase_(upperCase) {}
    State validate(QString& input, int& pos) const override;

private:
    bool upperCase_;
};

// A one-line edit that, like the dialog manager's edits, selects its whole text when the keyboard
// brings the focus to it, so that typing replaces a proposed value.
class LineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Selects the whole text also when a click brings the focus (SelectAllOnClick).
    void setSelectAllOnClick(bool on) { selectAllOnClick_ = on; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool hadFocus_ = false;
    bool selectAllOnClick_ = false;
    bool selectOnRelease_ = false; // the click that brought the focus has not ended yet
};

class MultiLineEdit : public QPlainTextEdit {
public:
    MultiLineEdit(WindowImpl* impl, bool wantReturn, QWidget* parent);
    void detach() { impl_ = nullptr; }
    int limit = 0; // characters, line breaks counting two; 0: none
    // Inserts text as typed or pasted: cut to the limit, refused when not ANSI.
    void insertAsUser(const QString& text);
    int windowsLength() const;
    bool restyling = false; // only the look of the text changes: no change to report
    // Misspelt words underlined, corrections and the switch in the context menu (SpellChecking.cpp).
    void enableSpellChecking();
    // The German context menu for the document position, at a place on the screen.
    void openContextMenu(int position, QPoint globalPosition);

protected:
    void keyPressEvent(QKeyEvent*) override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void addSpellingEntries(QMenu& menu, int position);
    void replaceWord(int start, int length, const QString& replacement);
    bool openMenuFromKey(QKeyEvent* event); // the menu key and Shift+F10
    WindowImpl* impl_;
    bool wantReturn_;
    SpellHighlighter* spelling_ = nullptr;
    bool menuKeyOpened_ = false;
};

// A simple combo box: an edit field above a list that is always shown. Selecting an item puts its
// text into the field. Items keep their ANSI text in Qt::UserRole.
class SimpleCombo : public QWidget {
public:
    explicit SimpleCombo(QWidget* parent);
    QLineEdit* edit() const { return edit_; }
    QListWidget* list() const { return list_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QLineEdit* edit_;
    QListWidget* list_;
};

// Draws list items with '\t' columns at the list's tab stops.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(const std::vector<int>* tabStops, QObject* parent)
        : QStyledItemDelegate(parent), tabStops_(tabStops) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const std::vector<int>* tabStops_;
};

} // namespace platform::qt
