// The program's common set of open tables.
#include "engine/workspace.h"

#include "engine/errors.h"

#include <QDir>

#include <algorithm>

namespace lumhold::engine {

namespace {

QString key(QStringView alias) {
    // Lookups, inserts and closes on open_ go through this folding, so "Stock" and "STOCK" name
    // one entry. Code that touches the map by alias must use it too, or the same alias could be
    // open twice.
    return alias.toString().toUpper();
}

QString baseName(const QString& path) {
    QString n = fileNameOf(path);
    const qsizetype dot = n.lastIndexOf(u'.');
    // A dot in first place does not count as an extension: "stock.dbf" gives "stock", "a.b.dbf"
    // gives "a.b", but ".dbf" stays whole, so the alias is never cut to nothing.
    return dot > 0 ? n.left(dot) : n;
}

}  // namespace

Record ViewBuilder::blankRow() const {
    return target_->blankRecord();
}

Status ViewBuilder::add(Record& row, const Cursor* source, RecNo sourceRecord) {
    Cursor& c = *target_;
    if (source != nullptr && sourceRecord != 0) {
        // The first row with a source fixes the view's source table; later rows must come from the
        // same one, because only one table is kept beside the list of record numbers. The check
        // runs before the append, so a refused row leaves no trace in the view.
        if (c.viewSourceTable_ == nullptr)
            c.viewSourceTable_ = source->sharedSource();
        else if (c.viewSourceTable_ != source->sharedSource())
            return invalidError(c.table().path(),
                                QStringLiteral("view %1: rows from two source tables")
                                    .arg(c.view_ ? c.view_->name : c.alias()));
    }
    Result<RecNo> n = c.table_->append(row);
    if (!n)
        return n.status();
    // Keeps one slot per view row, indexed by record number minus one. If the third row comes from
    // source record 17, append gives n = 3, the list grows to three entries and entry 2 becomes
    // 17. A row without a source gets 0.
    c.viewSourceRows_.resize(*n, 0);
    c.viewSourceRows_[*n - 1] = source != nullptr ? sourceRecord : 0;
    return Status();
}

Workspace::Workspace(QString folder, Env* env)
    : folder_(std::move(folder)), env_(env != nullptr ? env : Env::posix()) {}

Workspace::~Workspace() {
    closeAll();
}

QString Workspace::resolve(const QString& name) const {
    // A name with a slash is taken literally: only a bare name gets the search without regard to
    // case.
    if (name.contains(u'/'))
        return QDir::isAbsolutePath(name) ? name : folder_ + u'/' + name;
    const QString exact = folder_ + u'/' + name;
    // The exact spelling wins over other spellings and saves listing the folder. Where several
    // files differ only in case, the first one listed is taken.
    if (env_->exists(exact))
        return exact;
    Result<QStringList> names = env_->list(folder_);
    if (names) {
        for (const QString& n : *names)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return folder_ + u'/' + n;
    }
    // Reached when no file matches or the folder cannot be listed. The path is still usable:
    // createWorkTable makes its new file there.
    return exact;
}

Cursor* Workspace::cursor(QStringView alias) const {
    auto it = open_.find(key(alias));
    return it == open_.end() ? nullptr : it->second.cursor.get();
}

Status Workspace::select(QStringView alias) {
    Cursor* c = cursor(alias);
    if (c == nullptr)
        return Status::notFound(QStringLiteral("alias %1 is not open").arg(alias));
    current_ = c;
    return Status();
}

QStringList Workspace::aliases() const {
    QStringList out;
    // The map is sorted by upper-cased alias, so the list comes in that order and not in the order
    // of opening.
    for (const auto& [k, e] : open_)
        out << e.cursor->alias();
    return out;
}

std::shared_ptr<IndexedTable> Workspace::findOpen(const QString& path) const {
    const QString want = QDir::cleanPath(path);
    for (const auto& [k, e] : open_) {
        const auto& t = e.cursor->sharedSource();
        // Paths are compared as cleaned text, so "/data/./a.dbf" and "/data/a.dbf" are the same
        // file. In-memory tables are passed over, as they have no file to share.
        if (!t->inMemory() && QDir::cleanPath(t->path()) == want)
            return t;
    }
    return nullptr;
}

Result<Cursor*> Workspace::adopt(const QString& alias, std::shared_ptr<IndexedTable> table) {
    // The old cursor goes first. The caller's shared pointer keeps the table alive even if that
    // cursor was its only other holder.
    close(alias);
    auto c = std::make_unique<Cursor>(alias, std::move(table));
    Cursor* p = c.get();
    open_[key(alias)].cursor = std::move(c);
    current_ = p;
    return p;
}

Result<Cursor*> Workspace::openAt(const QString& path, const QString& alias,
                                  std::vector<TagDef> tags, const UseOptions& options) {
    if (Cursor* c = cursor(alias)) {
        current_ = c;
        return c;
    }
    // A file that is open already is joined, not opened again; the tags and the readOnly option
    // given here then have no effect, as they are used only in the fresh open below.
    std::shared_ptr<IndexedTable> t = findOpen(path);
    if (t != nullptr) {
        if (options.share == Share::Exclusive && t->table().share() != Share::Exclusive)
            return busyError(path,
                             "is open shared in this program and cannot be opened "
                             "exclusively beside it");
    } else {
        OpenOptions o;
        o.share = options.share;
        o.readOnly = options.readOnly;
        o.env = env_;
        auto opened = IndexedTable::open(path, std::move(tags), o);
        if (!opened)
            return opened.status();
        t = std::move(*opened);
    }
    Result<Cursor*> c = adopt(alias, std::move(t));
    if (c && !options.order.isEmpty()) {
        Status s = (*c)->setOrder(options.order);
        if (!s.ok()) {
            // An order that cannot be set undoes the open, so the caller does not get an error
            // together with an alias left open in stored order.
            close(alias);
            return s;
        }
        LUMHOLD_TRY((*c)->first());
    }
    return c;
}

Result<Cursor*> Workspace::use(const TableDef& def, const QString& alias,
                               const UseOptions& options) {
    const QString a = alias.isEmpty() ? def.name : alias;
    // Looked up before resolve, so going back to an open alias touches neither the file nor the
    // folder.
    if (Cursor* c = cursor(a)) {
        current_ = c;
        return c;
    }
    return openAt(resolve(def.fileName()), a, def.tags, options);
}

Result<Cursor*> Workspace::use(const QString& path, const QString& alias, std::vector<TagDef> tags,
                               const UseOptions& options) {
    const QString a = alias.isEmpty() ? baseName(path) : alias;
    if (Cursor* c = cursor(a)) {
        current_ = c;
        return c;
    }
    return openAt(resolve(path), a, std::move(tags), options);
}

void Workspace::close(QStringView alias) {
    auto it = open_.find(key(alias));
    if (it == open_.end())
        return;
    // Must come before the erase, which destroys the cursor: current_ is a bare pointer and would
    // be left pointing at freed memory.
    if (current_ == it->second.cursor.get())
        current_ = nullptr;
    open_.erase(it);
}

void Workspace::closeAll() {
    current_ = nullptr;
    open_.clear();
}

Result<Cursor*> Workspace::createCursor(const QString& alias, const std::vector<FieldDef>& fields,
                                        std::vector<TagDef> tags) {
    auto t = IndexedTable::createInMemory(alias, fields, std::move(tags));
    if (!t)
        return t.status();
    return adopt(alias, std::move(*t));
}

Result<Cursor*> Workspace::createWorkTable(const QString& name, const std::vector<FieldDef>& fields,
                                           std::vector<TagDef> tags, const QString& alias,
                                           Share share) {
    const QString a = alias.isEmpty() ? name : alias;
    const QString path = resolve(name + QStringLiteral(".dbf"));
    // Closed before findOpen, so that a work table made again under its own alias does not count
    // as in use. Only a different alias on the file leads to Busy. The old alias stays closed even
    // when a later step fails.
    close(a);
    if (findOpen(path) != nullptr)
        return busyError(path, "is open under another alias and cannot be made anew");
    if (env_->exists(path)) {
        // Replacing the file under a workstation that holds it exclusively would pull
        // it away from under that workstation: ask the lock first.
        OpenOptions o;
        o.share = Share::Exclusive;
        o.env = env_;
        auto probe = Table::open(path, o);
        // Only Busy stops the work. Any other failure to open the old file is ignored, since the
        // file is about to be replaced. The probe ends with this block, before the create.
        if (!probe && probe.status().kind() == Status::Kind::Busy)
            return probe.status();
    }
    CreateOptions o;
    o.replace = true;
    o.share = share;
    o.env = env_;
    auto t = IndexedTable::create(path, fields, std::move(tags), o);
    if (!t)
        return t.status();
    return adopt(a, std::move(*t));
}

Status Workspace::runView(Cursor* c, const QVariantMap& parameters) {
    // Rows, source record numbers and source table are emptied together, since entry i of the
    // numbers belongs to row i + 1. The old rows are gone before the query runs, so a failed
    // requery does not bring them back.
    LUMHOLD_TRY(c->table_->zap());
    c->viewSourceRows_.clear();
    c->viewSourceTable_.reset();
    c->viewParams_ = parameters;
    ViewBuilder b(c);
    Cursor* before = current_;
    // The status is held back rather than returned at once, so that the current alias is put right
    // after a failed query too.
    Status s = c->view_->query(*this, parameters, b);
    // The query may have selected its source tables; the view is what the caller wants.
    current_ = cursor(c->alias()) == c ? c : before;
    LUMHOLD_TRY(s);
    return c->first();
}

Result<Cursor*> Workspace::openView(std::shared_ptr<const ViewDef> view,
                                    const QVariantMap& parameters, const QString& alias) {
    if (view == nullptr || !view->query)
        return Status::invalidArgument(QStringLiteral("a view needs a query"));
    const QString a = alias.isEmpty() ? view->name : alias;
    // Name, fields and tags are read from the view before the pointer is moved into the cursor
    // below.
    Result<Cursor*> c = createCursor(a, view->fields, view->tags);
    if (!c)
        return c.status();
    (*c)->view_ = std::move(view);
    Status s = runView(*c, parameters);
    if (!s.ok()) {
        close(a);
        return s;
    }
    current_ = *c;
    return c;
}

Status Workspace::requery(QStringView alias, const QVariantMap& parameters) {
    Cursor* c = cursor(alias);
    if (c == nullptr)
        return Status::notFound(QStringLiteral("alias %1 is not open").arg(alias));
    if (c->view_ == nullptr)
        return Status::invalidArgument(QStringLiteral("alias %1 is not a view").arg(alias));
    return runView(c, parameters);
}

Status Workspace::requery(QStringView alias) {
    Cursor* c = cursor(alias);
    if (c == nullptr)
        return Status::notFound(QStringLiteral("alias %1 is not open").arg(alias));
    // Passes a copy, because runView assigns its argument to viewParams_, the very member read
    // here.
    return requery(alias, QVariantMap(c->viewParams_));
}

Status Workspace::pack(QStringView alias) {
    Cursor* c = cursor(alias);
    if (c == nullptr)
        return Status::notFound(QStringLiteral("alias %1 is not open").arg(alias));
    // A failed pack returns before any cursor is moved.
    LUMHOLD_TRY(c->source().pack());
    // Record numbers changed: every cursor over the table starts again at its top.
    for (auto& [k, e] : open_)
        if (e.cursor->sharedSource() == c->sharedSource())
            (void)e.cursor->first();
    return Status();
}

Status Workspace::flush() {
    Status first;
    std::vector<IndexedTable*> done;
    for (auto& [k, e] : open_) {
        IndexedTable* t = &e.cursor->source();
        // Two aliases can share one table, so the tables already flushed are remembered and each
        // is flushed once.
        if (t->inMemory() || std::find(done.begin(), done.end(), t) != done.end())
            continue;
        done.push_back(t);
        Status s = t->flush();
        if (!s.ok() && first.ok())
            first = s;
    }
    return first;
}

}  // namespace lumhold::engine
