// List boxes and combo boxes: items in the platform's sorted order, selection, tab stops.
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

#include "Bridge.h"
#include "ControlWidgets.h"
#include "Widgets.h"
#include "WindowImpl.h"
#include "platform/Ansi.h"

namespace platform::qt {
namespace {

// Case-insensitive comparison of ANSI texts for the prefix search of combo boxes.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // An empty prefix matches each text, so a search with one finds the first item.
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string itemAnsi(const QListWidgetItem* item) {
    // The item keeps its original ANSI bytes beside the displayed label. Reading those returns the
    // text exactly as it was added, with no conversion back from Unicode.
    QByteArray bytes = item->data(Qt::UserRole).toByteArray();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Makes one row the only selected and current one; an index outside the list selects none.
void selectRow(QListWidget* list, int index) {
    if (index < 0 || index >= list->count()) {
        list->clearSelection();
        // clearSelection() leaves the current row as it was, so that is reset separately; NoUpdate
        // keeps this step from touching the selection. ListGetCurSel needs it for multi-selection
        // lists, where it reports the current row.
        list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    } else {
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        list->scrollToItem(list->item(index));
    }
}
} // namespace

void WindowImpl::ListResetContent(int id) {
    Control* c = control(id);
    if (auto* list = c ? listOf(c->widget) : nullptr) {
        // The guard must exist before the list is touched and last until the change is done:
        // clearing can emit itemSelectionChanged, whose handler runs within the call. The other
        // changing functions here follow the same pattern.
        ProgrammaticChange change(*this);
        list->clear();
    }
}

int WindowImpl::ListInsertString(int id, int index, std::string_view ansiText) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list) return -1;
    // An index outside the list appends. With 3 items, -1 and 7 both become 3, and the index
    // really used is returned.
    if (index < 0 || index > list->count()) index = list->count();
    auto* item = new QListWidgetItem(toQString(ansiText));
    item->setData(Qt::UserRole, QByteArray(ansiText.data(), int(ansiText.size())));
    ProgrammaticChange change(*this);
    // The list takes ownership of the item here.
    list->insertItem(index, item);
    return index;
}

int WindowImpl::ListAddString(int id, std::string_view ansiText) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list) return -1;
    int index = list->count();
    if (c->style & Sorted) {
        // A binary search for the place after the last item not greater than the new text, so
        // equal texts keep their order of arrival. Adding "c" to a, c, c, e tries 2, then 3, and
        // ends at 3. It needs the list to be in compareForLists order already; ListInsertString
        // with an index of its own does not keep that order.
        int low = 0, high = list->count();
        while (low < high) {
            int middle = (low + high) / 2;
            if (compareForLists(itemAnsi(list->item(middle)), ansiText) <= 0) low = middle + 1;
            else high = middle;
        }
        index = low;
    }
    return ListInsertString(id, index, ansiText);
}

// Adds many texts by rebuilding the list once instead of searching and inserting for each. The
// rebuild drops the selection, and in a sorted list the old items are put in order together with
// the new ones.
void WindowImpl::ListAddStrings(int id, std::vector<std::string> ansiTexts) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list) return;
    std::vector<std::string> texts;
    texts.reserve(size_t(list->count()) + ansiTexts.size());
    // The old texts must be copied out before clear() deletes their items. They go in front of the
    // new ones, which also decides the order of equal texts.
    for (int i = 0; i < list->count(); ++i) texts.push_back(itemAnsi(list->item(i)));
    std::move(ansiTexts.begin(), ansiTexts.end(), std::back_inserter(texts));
    // A stable sort keeps equal texts in the order one-by-one insertion gives them.
    if (c->style & Sorted)
        std::stable_sort(texts.begin(), texts.end(),
                         [](const std::string& a, const std::string& b) { return compareForLists(a, b) < 0; });
    // Labels and raw texts run in parallel: row i gets its label from one and its bytes from the
    // other, so neither may be reordered from here on.
    QStringList labels;
    labels.reserve(qsizetype(texts.size()));
    for (const auto& text : texts) labels.push_back(toQString(text));
    ProgrammaticChange change(*this);
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(labels);
    {
        // One model insertion for all rows; the raw texts are attached without a signal per row.
        QSignalBlocker quiet(list->model());
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setData(Qt::UserRole,
                                   QByteArray(texts[size_t(i)].data(), qsizetype(texts[size_t(i)].size())));
    }
    // Turning updates back on repaints the list once, with all rows in place.
    list->setUpdatesEnabled(true);
}

void WindowImpl::ListDeleteString(int id, int index) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count()) return;
    ProgrammaticChange change(*this);
    // takeItem() gives up the list's ownership, so the item has to be deleted here.
    delete list->takeItem(index);
}

int WindowImpl::ListGetCount(int id) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    return list ? list->count() : 0;
}

std::string WindowImpl::ListGetText(int id, int index) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count()) return {};
    return itemAnsi(list->item(index));
}

void WindowImpl::ListSetTabStops(int id, std::span<const int> dialogUnits) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list) return;
    c->tabStops.clear();
    for (int du : dialogUnits) c->tabStops.push_back(dialogUnitsToPixelsX(du));
    // The delegate holds the address of the control's own tabStops, so later calls only refill
    // that vector and keep the delegate. The Control must therefore stay at its address while the
    // list uses it.
    if (!list->itemDelegate() || !dynamic_cast<TabStopDelegate*>(list->itemDelegate()))
        list->setItemDelegate(new TabStopDelegate(&c->tabStops, list));
    // No item has changed, so the list would not repaint by itself.
    list->viewport()->update();
}

int WindowImpl::ListGetCurSel(int id) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list) return -1;
    // A multi-selection list reports its current row, which need not be selected. Other lists
    // report the selected row, or -1 if there is none.
    if (list->selectionMode() == QAbstractItemView::MultiSelection) return list->currentRow();
    auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void WindowImpl::ListSetCurSel(int id, int index) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list) return;
    ProgrammaticChange change(*this);
    selectRow(list, index);
}

bool WindowImpl::ListGetSel(int id, int index) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count()) return false;
    return list->item(index)->isSelected();
}

void WindowImpl::ListSetSel(int id, int index, bool selected) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list) return;
    ProgrammaticChange change(*this);
    // A negative index applies to the whole list, while one past the end does nothing.
    if (index < 0) {
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(selected);
    } else if (index < list->count()) {
        list->item(index)->setSelected(selected);
    }
}

void WindowImpl::ListSelItemRange(int id, bool select, int first, int last) {
    if (first > last) std::swap(first, last);
    // Starting at 0 or later is essential, as a negative index would make ListSetSel change all
    // rows. The range (5, 2) on a list of 4 is swapped to 2 to 5 and changes rows 2 and 3.
    for (int i = std::max(0, first); i <= last && i < ListGetCount(id); ++i) ListSetSel(id, i, select);
}

int WindowImpl::ListGetSelCount(int id) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    return list ? int(list->selectedItems().size()) : 0;
}

int WindowImpl::ListGetTopIndex(int id) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list || list->count() == 0) return 0;
    // Asks for the item at a point just inside the top left corner of the visible area, so a row
    // cut off at the top still counts. Where no item lies there, the answer is 0.
    QListWidgetItem* item = list->itemAt(2, 2);
    return item ? list->row(item) : 0;
}

void WindowImpl::ListSetTopIndex(int id, int index) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count()) return;
    // Near the end the list can't scroll far enough to bring the row to the top, so
    // ListGetTopIndex may then give a smaller index.
    list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
}

Rect WindowImpl::ListGetItemRect(int id, int index) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count()) return {};
    QRect r = list->visualItemRect(list->item(index));
    // QRect::right() and bottom() are one less than left plus width and top plus height. The sums
    // give edges just outside the row: left 0 and width 100 make 100, not 99. The values are
    // relative to the visible area and change with scrolling.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int WindowImpl::ListFindString(int id, std::string_view prefix) const {
    for (int i = 0; i < ListGetCount(id); ++i)
        if (startsWithIgnoringCase(ListGetText(id, i), prefix)) return i;
    return -1;
}

void WindowImpl::ComboResetContent(int id) {
    Control* c = control(id);
    // A combo box is either a SimpleCombo with a list widget of its own or a QComboBox. The Combo
    // functions try the first kind before the second, as the two store their items differently.
    if (auto* list = c ? simpleListOf(c->widget) : nullptr) {
        ProgrammaticChange change(*this);
        list->clear();
        return;
    }
    if (auto* combo = c ? comboOf(c->widget) : nullptr) {
        ProgrammaticChange change(*this);
        combo->clear();
    }
}

int WindowImpl::ComboAddString(int id, std::string_view ansiText) {
    Control* c = control(id);
    if (auto* list = c ? simpleListOf(c->widget) : nullptr) {
        int index = list->count();
        if (c->style & Sorted) {
            // The new item goes after those that are less or equal, so equal texts keep their
            // order of arrival, as in ListAddString.
            index = 0;
            while (index < list->count() && compareForLists(itemAnsi(list->item(index)), ansiText) <= 0) ++index;
        }
        auto* item = new QListWidgetItem(toQString(ansiText));
        item->setData(Qt::UserRole, QByteArray(ansiText.data(), int(ansiText.size())));
        ProgrammaticChange change(*this);
        list->insertItem(index, item);
        return index;
    }
    auto* combo = c ? comboOf(c->widget) : nullptr;
    if (!combo) return -1;
    int index = combo->count();
    if (c->style & Sorted) {
        index = 0;
        while (index < combo->count() && compareForLists(ComboGetText(id, index), ansiText) <= 0) ++index;
    }
    ProgrammaticChange change(*this);
    // The third argument stores the raw bytes as the item's user data, which ComboGetText reads
    // back and the sorted search above compares.
    combo->insertItem(index, toQString(ansiText), QByteArray(ansiText.data(), int(ansiText.size())));
    // QComboBox makes the first item added to an empty box current by itself. This undoes that, so
    // a box without an edit field shows no choice until one is made.
    if (!combo->isEditable() && combo->count() == 1) combo->setCurrentIndex(-1);
    return index;
}

int WindowImpl::ComboGetCount(int id) const {
    const Control* c = control(id);
    if (auto* list = c ? simpleListOf(c->widget) : nullptr) return list->count();
    auto* combo = c ? comboOf(c->widget) : nullptr;
    return combo ? combo->count() : 0;
}

std::string WindowImpl::ComboGetText(int id, int index) const {
    const Control* c = control(id);
    if (auto* list = c ? simpleListOf(c->widget) : nullptr)
        return index >= 0 && index < list->count() ? itemAnsi(list->item(index)) : std::string();
    auto* combo = c ? comboOf(c->widget) : nullptr;
    if (!combo || index < 0 || index >= combo->count()) return {};
    QByteArray bytes = combo->itemData(index).toByteArray();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

int WindowImpl::ComboGetCurSel(int id) const {
    const Control* c = control(id);
    if (auto* list = c ? simpleListOf(c->widget) : nullptr) {
        auto selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.first());
    }
    auto* combo = c ? comboOf(c->widget) : nullptr;
    return combo ? combo->currentIndex() : -1;
}

void WindowImpl::ComboSetCurSel(int id, int index) {
    Control* c = control(id);
    if (auto* list = c ? simpleListOf(c->widget) : nullptr) {
        ProgrammaticChange change(*this);
        // The selection handler from createSimpleCombo runs during this call and copies the chosen
        // item's text into the edit field.
        selectRow(list, index);
        return;
    }
    auto* combo = c ? comboOf(c->widget) : nullptr;
    if (!combo) return;
    ProgrammaticChange change(*this);
    // An index outside the list selects nothing.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// Selects the first item that begins with the prefix, whatever the case: with "Nord" and
// "Nordost", "nord" picks index 0. If none matches, the present choice stays and -1 is returned.
int WindowImpl::ComboSelectString(int id, std::string_view prefix) {
    for (int i = 0; i < ComboGetCount(id); ++i)
        if (startsWithIgnoringCase(ComboGetText(id, i), prefix)) {
            ComboSetCurSel(id, i);
            return i;
        }
    return -1;
}

} // namespace platform::qt
