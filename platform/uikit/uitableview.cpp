// UITableView: rows and cells from its data source, cell reuse, swipes with row actions, and
// selection.

#include "platform/uikit/uitableview.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>

#include "platform/foundation/nsarray.h"
#include "platform/foundation/nsindexpath.h"
#include "platform/foundation/nsstring.h"
#include "platform/foundation/process.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"
#include "platform/uikit/uitableviewcell.h"
#include "platform/uikit/uitableviewrowaction.h"
#include "platform/uikit/uiwindow.h"

namespace platform::uikit {
namespace {

using objc::Strong;

// Height for rows the delegate gives none for, until setRowHeight: changes it; a change only
// reaches the cells at the next load.
constexpr double kDefaultRowHeight = 44;

// Per-table state, reached through the object's native body; frame, process and needsLayout come
// from ViewBody.
struct TableBody : ViewBody {
  ~TableBody() override;

  // Set only by swipeRow, so the destructor can take this table out of the swiped list without
  // being handed the object.
  id self = nil;  // the table, once it has been swiped (the body cannot find it as it goes)
  long style = 0;
  id dataSource = nil;  // not retained
  id delegate = nil;    // not retained
  double rowHeight = kDefaultRowHeight;
  Strong wrapper;  // the view that holds the cells
  // loaded is cleared by a new data source or delegate so the next layout or cell question asks
  // again; loading marks a load in progress, and reloadAgain records a reload asked for during it.
  bool loaded = false;
  bool loading = false;
  bool reloadAgain = false;
  struct Row {
    Strong indexPath;
    Strong cell;
  };
  // Each entry pairs a cell with the index path it was asked for, in the order the rows were
  // loaded.
  std::vector<Row> shown;                              // top first
  // Only cells with a reuse identifier are pooled; the front of each deque is the oldest and is
  // handed out first.
  std::map<std::string, std::deque<Strong>> reusable;  // by reuse identifier, oldest first
  bool editing = false;
  Strong swipedPath;
  std::vector<Strong> swipedActions;
  // Taken from nextStackingOrder at each swipe; 0 until the table is first swiped.
  std::uint64_t swipeOrder = 0;
  Strong selectedPath;
};

// The tables showing row actions, in the order they were swiped (not retained: a table leaves
// the list as it goes away).
std::vector<id>& swiped() {
  // Allocated once and never freed, so the list stays usable even while other statics are being
  // destroyed.
  static auto* tables = new std::vector<id>();
  return *tables;
}

void forgetSwiped(id table) {
  auto& list = swiped();
  // Erase-remove drops every entry for this table; a table not in the list leaves it unchanged.
  list.erase(std::remove(list.begin(), list.end(), table), list.end());
}

TableBody* tableBody(id object) {
  return objc::native<TableBody>(object);
}
TableBody& body(id self) {
  return *tableBody(self);
}

// A table that was never swiped has no self and cannot be in the list.
TableBody::~TableBody() {
  if (self) forgetSwiped(self);
}

// Builds text such as "<ClassName: address>" for exception messages, the address printed with %p.
std::string describe(id object) {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<void*>(object));
  return std::string("<") + objc::className(object) + ": " + address + ">";
}

// A UIScrollView subclass that adds no methods of its own; it exists so the cells' container has
// its own class.
Class wrapperClass() {
  static Class cls =
      objc::deviceClass("UITableViewWrapperView", UIScrollViewClass(), [](objc::ClassBuilder&) {});
  return cls;
}

// Made on first need at the table's bounds and inserted at index 0, below any other subview of the
// table.
id wrapperOf(id self) {
  TableBody& b = body(self);
  if (!b.wrapper) {
    b.wrapper = makeView(wrapperClass(), sel::bounds(self));
    sel::insertSubview_atIndex(self, b.wrapper, 0);
  }
  return b.wrapper;
}

// Compares section and row values, not object identity; nil on either side never matches.
bool sameRow(id a, id b) {
  return a && b && sel::row(a) == sel::row(b) && sel::section(a) == sel::section(b);
}

// Asks the data source for counts on every call, so the answer follows its current data.
bool rowExists(id self, id indexPath) {
  if (!indexPath) return false;
  long section = sel::section(indexPath);
  long row = sel::row(indexPath);
  return section >= 0 && section < sel::numberOfSections(self) && row >= 0 &&
         row < sel::numberOfRowsInSection(self, section);
}

// Closes the swiped row, telling the delegate.
void endSwipe(id self) {
  // Without a swiped row nothing happens and the delegate hears nothing.
  TableBody& b = body(self);
  if (!b.swipedPath) return;
  // The swipe state is cleared before the delegate is told, so a delegate that reloads or swipes
  // again from its callback finds no swiped row.
  Strong path = std::move(b.swipedPath);
  b.swipedActions.clear();
  b.editing = false;
  forgetSwiped(self);
  const auto& news = sel::tableView_didEndEditingRowAtIndexPath;
  if (objc::respondsTo(b.delegate, news.sel())) news(b.delegate, self, path);
}

// A delegate's answer wins over rowHeight for every row, including rows it gives 0 for.
double heightOfRow(id self, id indexPath) {
  TableBody& b = body(self);
  const auto& question = sel::tableView_heightForRowAtIndexPath;
  if (objc::respondsTo(b.delegate, question.sel())) return question(b.delegate, self, indexPath);
  return b.rowHeight;
}

// Asks the data source for every row's cell, places the cells one below the other, then lays
// each out. The cells shown before wait in the reuse pool.
void loadCellsOnce(id self) {
  TableBody& b = body(self);
  std::vector<TableBody::Row> previous = std::move(b.shown);
  b.shown.clear();
  for (const auto& row : previous) {
    sel::removeFromSuperview(row.cell);
    if (id identifier = sel::reuseIdentifier(row.cell))
      b.reusable[utf8(identifier)].push_back(row.cell);
  }
  previous.clear();
  // Set before the data source is asked, so a data source without cellForRow still counts as
  // loaded, with no rows shown.
  b.loaded = true;
  id source = b.dataSource;
  const auto& cellQuestion = sel::tableView_cellForRowAtIndexPath;
  if (!objc::respondsTo(source, cellQuestion.sel())) return;
  id wrapper = wrapperOf(self);
  double width = b.frame.size.width;
  double y = 0;
  long sections = sel::numberOfSections(self);
  for (long section = 0; section < sections; ++section) {
    long rows = sel::numberOfRowsInSection(self, section);
    for (long row = 0; row < rows; ++row) {
      Strong path = indexPath(row, section);
      // Anything that is not a UITableViewCell, nil included, raises
      // NSInternalInconsistencyException before the row is shown.
      Strong cell(cellQuestion(source, self, path));
      if (!objc::isKindOf(cell, UITableViewCellClass())) {
        NSException::raise(NSInternalInconsistencyException,
                           "UITableView (" + describe(self) +
                               ") failed to obtain a cell from its dataSource (" +
                               describe(source) + ")");
      }
      // Rows stack from y 0 at the table's full width; with three rows of 44 the frames start at y
      // 0, 44 and 88.
      double height = heightOfRow(self, path);
      sel::setFrame(cell, CGRectMake(0, y, width, height));
      y += height;
      sel::addSubview(wrapper, cell);
      b.shown.push_back({path, cell});
    }
  }
  // A copy, because a cell's layoutSubviews may reload the table and replace shown; the copy's
  // strong references keep these cells alive meanwhile.
  std::vector<TableBody::Row> laidOut = b.shown;  // a layout may reload the table
  for (const auto& row : laidOut) {
    // The flag is cleared first, so a layout pass the cell starts itself is not taken as still
    // pending.
    viewBody(row.cell)->needsLayout = false;
    sel::layoutSubviews(row.cell);
  }
}

// Loads the cells, and once more when a reload was asked for meanwhile.
void loadCells(id self) {
  // A reload asked for from inside a load only sets reloadAgain; the running load finishes and
  // then at most one more pass runs.
  TableBody& b = body(self);
  if (b.loading) {
    b.reloadAgain = true;
    return;
  }
  // The guard clears loading even when loadCellsOnce raises, so a failed load does not block later
  // ones.
  struct Loading {
    TableBody& b;
    ~Loading() { b.loading = false; }
  } guard{b};
  b.loading = true;
  b.reloadAgain = false;
  loadCellsOnce(self);
  if (b.reloadAgain) {
    b.reloadAgain = false;
    loadCellsOnce(self);
  }
}

void ensureLoaded(id self) {
  // A load already in progress is not re-entered or recorded as a reload here.
  if (!body(self).loaded && !body(self).loading) loadCells(self);
}

id initWithFrameStyle(id self, SEL, CGRect frame, long style) {
  TableBody& b = body(self);
  b.frame = frame;
  b.style = style;
  // The wrapper exists from init, so the cells' container is the table's first subview before any
  // load.
  wrapperOf(self);
  return self;
}
id initWithFrame(id self, SEL, CGRect frame) {
  return sel::initWithFrame_style(self, frame, 0);
}
long style(id self, SEL) {
  return body(self).style;
}
id dataSource(id self, SEL) {
  return body(self).dataSource;
}
// Neither setter retains; the shown cells stay until the next load replaces them.
void setDataSource(id self, SEL, id source) {
  body(self).dataSource = source;
  body(self).loaded = false;
}
id delegate(id self, SEL) {
  return body(self).delegate;
}
void setDelegate(id self, SEL, id delegate) {
  body(self).delegate = delegate;
  body(self).loaded = false;
}
double rowHeight(id self, SEL) {
  return body(self).rowHeight;
}
void setRowHeight(id self, SEL, double height) {
  body(self).rowHeight = height;
}
long numberOfSections(id self, SEL) {
  id source = body(self).dataSource;
  // Without a data source there are no sections; one that does not answer
  // numberOfSectionsInTableView: gets 1.
  if (!source) return 0;
  if (objc::respondsTo(source, sel::numberOfSectionsInTableView.sel()))
    return sel::numberOfSectionsInTableView(source, self);
  return 1;
}
long numberOfRowsInSection(id self, SEL, long section) {
  id source = body(self).dataSource;
  // Checks the section against a fresh section count, so an out-of-range section gives 0 without
  // asking the data source.
  if (!source || section < 0 || section >= sel::numberOfSections(self)) return 0;
  return sel::tableView_numberOfRowsInSection(source, self, section);
}
void reloadData(id self, SEL) {
  // The swipe and the selection end before the cells are asked for again, so the delegate hears
  // didEndEditing first.
  endSwipe(self);
  body(self).selectedPath.reset();
  loadCells(self);
}
void layoutSubviews(id self, SEL) {
  // Keeps the wrapper at the table's bounds before a load places cells at the table's width.
  if (body(self).wrapper) sel::setFrame(body(self).wrapper, sel::bounds(self));
  ensureLoaded(self);
}
id cellForRowAtIndexPath(id self, SEL, id indexPath) {
  ensureLoaded(self);
  for (const auto& row : body(self).shown) {
    // Matches by row and section, so an equal index path made elsewhere finds the cell.
    if (sameRow(row.indexPath, indexPath)) return row.cell;
  }
  return nil;
}
id dequeueReusableCell(id self, SEL, id identifier) {
  // A non-string identifier, an unknown one or an empty pool gives nil.
  if (!isString(identifier)) return nil;
  auto it = body(self).reusable.find(utf8(identifier));
  if (it == body(self).reusable.end() || it->second.empty()) return nil;
  Strong cell = std::move(it->second.front());
  it->second.pop_front();
  // prepareForReuse runs before the cell leaves the pool; leak hands the pool's reference to the
  // autorelease.
  sel::prepareForReuse(cell);
  return objc::autorelease(cell.leak());
}
id indexPathForCell(id self, SEL, id cell) {
  ensureLoaded(self);
  for (const auto& row : body(self).shown) {
    // Matches by pointer, so only the exact cell shown gives its path.
    if (row.cell.get() == cell) return row.indexPath;
  }
  return nil;
}
id visibleCells(id self, SEL) {
  ensureLoaded(self);
  Strong list = mutableArray();
  for (const auto& row : body(self).shown) sel::addObject(list, row.cell);
  return objc::autorelease(list.leak());
}
id indexPathsForVisibleRows(id self, SEL) {
  ensureLoaded(self);
  Strong list = mutableArray();
  for (const auto& row : body(self).shown) sel::addObject(list, row.indexPath);
  return objc::autorelease(list.leak());
}
// The animated flag is ignored; any call, on or off, closes a swiped row.
void setEditingAnimated(id self, SEL, BOOL editing, BOOL) {
  endSwipe(self);
  body(self).editing = editing != NO;
}
void setEditing(id self, SEL, BOOL editing) {
  sel::setEditing_animated(self, editing, NO);
}
BOOL isEditing(id self, SEL) {
  return body(self).editing ? YES : NO;
}
// Returned as stored, without checking that the row still exists.
id indexPathForSelectedRow(id self, SEL) {
  return body(self).selectedPath;
}
void deselectRow(id self, SEL, id indexPath, BOOL animated) {
  TableBody& b = body(self);
  // Only the selected row can be deselected; any other index path is ignored.
  if (!sameRow(b.selectedPath, indexPath)) return;
  b.selectedPath.reset();
  for (const auto& row : b.shown) {
    if (sameRow(row.indexPath, indexPath)) sel::setSelected_animated(row.cell, NO, animated);
  }
}

// A process that ends takes its swiped rows' actions with it (and their handlers' references).
void dropSwipesOf(ProcessId pid) {
  // Iterates a copy, because forgetSwiped changes the list; the delegate is not told of these
  // ended swipes.
  std::vector<id> tables = swiped();
  for (id table : tables) {
    TableBody& b = body(table);
    if (b.process != pid) continue;
    b.swipedPath.reset();
    b.swipedActions.clear();
    b.editing = false;
    forgetSwiped(table);
  }
}

}  // namespace

Class UIScrollViewClass() {
  // Has no methods of its own; UITableView and the wrapper build on it.
  static Class cls = objc::deviceClass("UIScrollView", UIViewClass(), [](objc::ClassBuilder&) {});
  return cls;
}

Class UITableViewClass() {
  static Class cls =
      objc::deviceClass("UITableView", UIScrollViewClass(), [](objc::ClassBuilder& b) {
        // Registered once, on the first creation of the class, so every process exit drops that
        // process's swipes.
        static int exitToken = onProcessExit(dropSwipesOf);
        (void)exitToken;
        b.body<TableBody>()
            .method(sel::initWithFrame, initWithFrame)
            .method(sel::initWithFrame_style, initWithFrameStyle)
            .method(sel::style, style)
            .method(sel::dataSource, dataSource)
            .method(sel::setDataSource, setDataSource)
            .method(sel::delegate, delegate)
            .method(sel::setDelegate, setDelegate)
            .method(sel::rowHeight, rowHeight)
            .method(sel::setRowHeight, setRowHeight)
            .method(sel::numberOfSections, numberOfSections)
            .method(sel::numberOfRowsInSection, numberOfRowsInSection)
            .method(sel::reloadData, reloadData)
            .method(sel::layoutSubviews, layoutSubviews)
            .method(sel::cellForRowAtIndexPath, cellForRowAtIndexPath)
            .method(sel::dequeueReusableCellWithIdentifier, dequeueReusableCell)
            .method(sel::indexPathForCell, indexPathForCell)
            .method(sel::visibleCells, visibleCells)
            .method(sel::indexPathsForVisibleRows, indexPathsForVisibleRows)
            .method(sel::setEditing_animated, setEditingAnimated)
            .method(sel::setEditing, setEditing)
            .method(sel::isEditing, isEditing)
            .method(sel::indexPathForSelectedRow, indexPathForSelectedRow)
            .method(sel::deselectRowAtIndexPath_animated, deselectRow);
      });
  return cls;
}

std::vector<ShownTableRow> shownRows(id table) {
  std::vector<ShownTableRow> rows;
  // Reads the last load as it stands; it does not load a table that has not loaded yet.
  if (TableBody* b = tableBody(table)) {
    for (const auto& row : b->shown) rows.push_back({row.indexPath, row.cell});
  }
  return rows;
}

std::vector<Strong> offeredRowActions(id table, id path) {
  TableBody* b = tableBody(table);
  if (!b || !rowExists(table, path)) return {};
  const auto& canEdit = sel::tableView_canEditRowAtIndexPath;
  // A data source answering NO to canEdit gives no actions; one that does not answer allows the
  // row.
  if (objc::respondsTo(b->dataSource, canEdit.sel()) && !canEdit(b->dataSource, table, path))
    return {};
  // Strong references keep the table and the path alive while the delegate runs.
  Strong keep(table);
  Strong row(path);
  std::vector<Strong> actions;
  const auto& question = sel::tableView_editActionsForRowAtIndexPath;
  if (objc::respondsTo(b->delegate, question.sel())) {
    for (const Strong& a : arrayElements(question(b->delegate, table, row))) {
      // Elements that are not UITableViewRowAction are dropped, so the result holds only row
      // actions.
      if (objc::isKindOf(a, UITableViewRowActionClass())) actions.push_back(a);
    }
  }
  return actions;
}

std::vector<Strong> swipeRow(id table, id path) {
  Strong keep(table);
  Strong row(path);
  std::vector<Strong> actions = offeredRowActions(table, path);
  // With no actions the table keeps any earlier swipe and its editing state.
  if (actions.empty()) return {};
  TableBody* b = tableBody(table);
  // The earlier swipe ends first, so the delegate hears didEnd for the old row before willBegin
  // for the new one.
  endSwipe(table);
  const auto& news = sel::tableView_willBeginEditingRowAtIndexPath;
  if (objc::respondsTo(b->delegate, news.sel())) news(b->delegate, table, row);
  b->self = table;
  b->editing = true;
  b->swipedPath = row;
  b->swipedActions = actions;
  b->swipeOrder = nextStackingOrder();
  // endSwipe has already removed the table, so it appears once, at the end of the list.
  swiped().push_back(table);
  return actions;
}

id swipedRowIndexPath(id table) {
  TableBody* b = tableBody(table);
  // nil both for a table with no swiped row and for anything that is not a table.
  return b ? b->swipedPath.get() : nil;
}

std::vector<id> swipedRowActions(id table) {
  std::vector<id> actions;
  if (TableBody* b = tableBody(table)) {
    for (const Strong& a : b->swipedActions) actions.push_back(a);
  }
  return actions;
}

std::vector<id> swipedTables() {
  // Returns a copy, so callers may swipe or close rows while walking it.
  return swiped();
}

std::uint64_t swipeStackingOrder(id table) {
  TableBody* b = tableBody(table);
  // 0 for anything that is not a table.
  return b ? b->swipeOrder : 0;
}

std::string tapRowAction(id table, std::size_t index) {
  TableBody* b = tableBody(table);
  if (!b) return "not a table view";
  if (!b->swipedPath) return "no row of the table is swiped";
  // index counts from 0 while the message counts from 1: with two actions and index 2 it reads
  // "the swiped row shows 2 row actions, not 3".
  if (index >= b->swipedActions.size()) {
    std::size_t count = b->swipedActions.size();
    return "the swiped row shows " + std::to_string(count) +
           (count == 1 ? " row action, not " : " row actions, not ") + std::to_string(index + 1);
  }
  Strong keep(table);
  // The action and path are copied before the handler runs, since a handler that reloads or ends
  // editing clears swipedActions and swipedPath.
  Strong action = b->swipedActions[index];
  Strong path = b->swipedPath;
  runRowActionHandler(action, path);
  return "";
}

std::string selectRow(id table, id path) {
  TableBody* b = tableBody(table);
  if (!b) return "not a table view";
  Strong keep(table);
  // While a row is swiped the tap only closes it, via setEditing:animated: NO, and reports
  // success.
  if (b->swipedPath) {
    sel::setEditing_animated(table, NO, YES);
    return "";
  }
  if (!rowExists(table, path)) return "the table has no such row";
  // A nil cell is only checked through respondsTo, never sent isUserInteractionEnabled directly.
  id touched = sel::cellForRowAtIndexPath(table, path);
  if (objc::respondsTo(touched, sel::isUserInteractionEnabled.sel()) &&
      !sel::isUserInteractionEnabled(touched))
    return "the row takes no touches";
  Strong chosen(path);
  const auto& redirect = sel::tableView_willSelectRowAtIndexPath;
  if (objc::respondsTo(b->delegate, redirect.sel())) {
    // The delegate may answer another index path, which is then selected unchecked; nil stops the
    // selection and still returns "".
    chosen = redirect(b->delegate, table, chosen);
    if (!chosen) return "";
  }
  b->selectedPath = chosen;
  // The selected cell is marked without animation, then the delegate hears didSelect with the path
  // actually chosen.
  if (id cell = sel::cellForRowAtIndexPath(table, chosen)) sel::setSelected_animated(cell, YES, NO);
  const auto& news = sel::tableView_didSelectRowAtIndexPath;
  if (objc::respondsTo(b->delegate, news.sel())) news(b->delegate, table, chosen);
  return "";
}

}  // namespace platform::uikit
