#include "attendance/tables.h"

#include "data/catalog.h"
#include "data/seat.h"

namespace lumhold::attendance {

namespace {

// The engine's form of a catalog definition: each key part a field's bytes from a
// position.
engine::TableDef engineDef(QStringView name) {
    const data::TableDef* t = data::findTable(name);
    Q_ASSERT(t != nullptr);
    engine::TableDef def;
    def.name = t->name;
    def.fields = t->fields;
    const auto layout = engine::Layout::of(t->fields);
    for (const data::TagDef& tag : t->tags) {
        engine::TagDef d;
        d.name = tag.name;
        for (const data::KeyPart& p : tag.key) {
            const int i = layout->indexOf(p.field);
            const int width = i < 0 ? 0 : layout->field(i).def.width;
            if (p.from == 1 && (p.length == 0 || p.length == width)) {
                d.parts.push_back(engine::KeyPart::of(p.field));
            } else {
                d.parts.push_back(engine::KeyPart::substring(
                    p.field, p.from - 1, p.length == 0 ? width - p.from + 1 : p.length));
            }
        }
        def.tags.push_back(std::move(d));
    }
    return def;
}

}  // namespace

const engine::TableDef& classTableDef() {
    static const engine::TableDef def = engineDef(u"class");
    return def;
}

const engine::TableDef& seatTableDef(QStringView semester) {
    static const engine::TableDef scou = engineDef(u"scou");
    static const engine::TableDef scol = engineDef(u"scol");
    return data::isFirstSemester(semester) ? scou : scol;
}

text::Result<engine::Cursor*> useTable(engine::Workspace& ws, const engine::TableDef& def,
                                       const QString& tag) {
    engine::UseOptions options;
    options.order = tag;
    text::Result<engine::Cursor*> c = ws.use(def, {}, options);
    if (!c) {
        return c;
    }
    if (text::Status s = (*c)->setOrder(tag); !s.ok()) {
        return s;
    }
    return c;
}

}  // namespace lumhold::attendance
