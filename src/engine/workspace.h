// The workspace: the program's one common set of open tables.
//
// Every form and dialog works on the one Workspace of the program, so the order,
// filter and current record that one leaves on an alias are what the next one finds.
// A table is open under an alias (its name by default); opening an alias that is open
// reuses it with its state; one alias is current. A file is opened once: a second alias
// on the same file shares its records and tags (each alias keeps its own order, filter
// and position). Tables open shared unless asked otherwise.
//
// Besides tables it holds private in-memory result cursors, work tables written as
// files in the data folder, and views: a named query with parameters that builds a
// result cursor and can be asked again; a change to a view's updatable field reaches
// the source table.
//
// At the end of each user action the program calls flush() once: every table written
// since the last flush is put on the disk (one fdatasync per changed file).
//
// Cursor pointers handed out stay valid until that alias is closed (close, closeAll,
// createCursor or createWorkTable over the same alias) or the workspace is destroyed;
// the workspace owns every cursor. Not thread-safe.
#pragma once

#include "engine/cursor.h"
#include "engine/tabledef.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace lumhold::engine {

class Workspace;

// Fills a view's rows: the view's query function receives one and adds each row with
// the source record it came from.
class ViewBuilder {
  public:
    // A blank row of the view's fields.
    Record blankRow() const;
    // Adds a row; `source` and `sourceRecord` name the record the row came from, for
    // the view's updatable fields (sourceRecord 0: a row without a source, whose
    // changes stay in the view). The source must be the same table for every row.
    // InvalidArgument for a row of other fields or a second source table; write errors
    // as Table::append.
    Status add(Record& row, const Cursor* source = nullptr, RecNo sourceRecord = 0);

  private:
    friend class Workspace;
    explicit ViewBuilder(Cursor* target) : target_(target) {}
    Cursor* target_;
};

// A named query with parameters, as the catalog lists it.
struct ViewDef {
    QString name;
    // The fields of the view's rows.
    std::vector<FieldDef> fields;
    // Tags of the result (the view's row order, when it has one).
    std::vector<TagDef> tags;
    // Fields (named alike in view and source) whose changes through the view are also
    // written into the source record.
    QStringList updatable;
    // Builds the rows for the given parameters. It may open and move tables of the
    // workspace; errors are returned from openView or requery as they are.
    std::function<Status(Workspace&, const QVariantMap& parameters, ViewBuilder& rows)> query;
};

struct UseOptions {
    Share share = Share::Shared;
    bool readOnly = false;
    // The order to set after a fresh open (empty: stored order). Not applied when the
    // alias was open already.
    QString order;
};

class Workspace {
  public:
    // A workspace over the data folder `folder` (a Linux path; tables named without a
    // folder are found there). env nullptr means Env::posix(); not owned.
    explicit Workspace(QString folder, Env* env = nullptr);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const QString& folder() const { return folder_; }
    Env* env() const { return env_; }

    // Opens the table of a definition under `alias` (def.name when empty) and makes it
    // current; the file is def.fileName() in the data folder, found without regard to
    // case. When the alias is open already it is made current and returned as it is,
    // with its order, filter and position. Errors as Table::open; Busy when an
    // exclusive open is asked for a file this workspace has open shared.
    Result<Cursor*> use(const TableDef& def, const QString& alias = {},
                        const UseOptions& options = {});
    // The same for a table file by path (relative paths are taken in the data folder),
    // with the tags given; alias empty means the file's name without extension.
    Result<Cursor*> use(const QString& path, const QString& alias, std::vector<TagDef> tags = {},
                        const UseOptions& options = {});

    // The cursor open under alias (case-insensitive), or nullptr.
    Cursor* cursor(QStringView alias) const;
    bool isOpen(QStringView alias) const { return cursor(alias) != nullptr; }
    // The current cursor, or nullptr when nothing is open.
    Cursor* current() const { return current_; }
    // Makes an open alias current. NotFound naming the alias when it is not open (the
    // current alias is then unchanged).
    Status select(QStringView alias);
    QStringList aliases() const;

    // Closes an alias (the file is closed when no alias uses it). Closing the current
    // alias leaves no current one. Closing an alias that is not open does nothing.
    void close(QStringView alias);
    // Closes every alias, result and view (the reorganisation does this).
    void closeAll();

    // A private in-memory result cursor under alias; an open cursor of that alias is
    // closed first. It becomes current. InvalidArgument for bad fields or tags.
    Result<Cursor*> createCursor(const QString& alias, const std::vector<FieldDef>& fields,
                                 std::vector<TagDef> tags = {});
    // A work table written afresh as a file in the data folder (name + ".dbf", an old
    // one replaced), open under alias (name when empty) and current. Exclusive unless
    // share says otherwise. Errors as Table::create; Busy when another workstation has
    // the old file open exclusively.
    Result<Cursor*> createWorkTable(const QString& name, const std::vector<FieldDef>& fields,
                                    std::vector<TagDef> tags = {}, const QString& alias = {},
                                    Share share = Share::Exclusive);

    // Runs a view's query with the parameters into a result cursor under alias
    // (view.name when empty), which becomes current; an open cursor of that alias is
    // closed first. The query's own errors are returned as they are.
    Result<Cursor*> openView(std::shared_ptr<const ViewDef> view, const QVariantMap& parameters,
                             const QString& alias = {});
    // Asks an open view again with new parameters (or its last ones): its rows are
    // replaced, its order and filter kept, and it goes to its first row. NotFound when
    // the alias is not open, InvalidArgument when it is not a view.
    Status requery(QStringView alias, const QVariantMap& parameters);
    Status requery(QStringView alias);

    // Packs the table open under alias, which must be open exclusively (Busy
    // otherwise), and rebuilds its tags; every cursor over it goes to its first row.
    Status pack(QStringView alias);

    // Flushes every table written since the last flush to the disk. The first failure
    // is returned; the other tables are still flushed.
    Status flush();

    // The real path of a table file named in the data folder: name found without
    // regard to case; when there is none, the folder joined with name as given.
    QString resolve(const QString& name) const;

  private:
    struct Entry {
        std::unique_ptr<Cursor> cursor;
    };
    Result<Cursor*> openAt(const QString& path, const QString& alias, std::vector<TagDef> tags,
                           const UseOptions& options);
    Result<Cursor*> adopt(const QString& alias, std::shared_ptr<IndexedTable> table);
    std::shared_ptr<IndexedTable> findOpen(const QString& path) const;
    Status runView(Cursor* c, const QVariantMap& parameters);

    QString folder_;
    Env* env_;
    // By upper-cased alias.
    std::map<QString, Entry> open_;
    Cursor* current_ = nullptr;
};

}  // namespace lumhold::engine
