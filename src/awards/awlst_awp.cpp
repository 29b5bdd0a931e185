#include "awards/awlst_awp.h"

#include "data/award.h"
#include "data/catalog.h"
#include "data/seat.h"
#include "data/seatview.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "output/report_source.h"
#include "text/big5.h"

#include <map>

namespace lumhold::awards {

using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace aw = data::award;

namespace {

const QString kAwtmp = QStringLiteral("awtmp");

}  // namespace

std::vector<engine::FieldDef> awtmpFields() {
    std::vector<engine::FieldDef> out;
    for (const engine::FieldDef& f : aw::fields()) {
        if (f.name.compare(u"aw_mark", Qt::CaseInsensitive) != 0) {
            out.push_back(f);
        }
    }
    return out;
}

Result<std::unique_ptr<AwlstAwp>> AwlstAwp::open(engine::Workspace& ws, lib::Ui& ui) {
    std::unique_ptr<AwlstAwp> f(new AwlstAwp(ws, ui));
    LUMHOLD_TRY(lib::showFailure(ui, aw::createIfMissing(ws.folder())));
    for (const QString& name : {QString::fromLatin1(aw::kTable), QStringLiteral("perdata"),
                                data::seatTableFor(semester())}) {
        LUMHOLD_TRY(lib::showFailure(ui, data::use(ws, name).status()));
    }
    Result<std::unique_ptr<basedata::ClassMarkSelector>> sel = basedata::ClassMarkSelector::open(ws);
    LUMHOLD_TRY(lib::showFailure(ui, sel.status()));
    f->selector_ = std::move(*sel);
    return f;
}

QString AwlstAwp::semester() {
    return lib::session().gvarul();
}

void AwlstAwp::say(const QString& text) const {
    if (progress) {
        progress(text);
    }
}

Result<Cursor*> AwlstAwp::showClass() {
    return data::refreshSeatView(ws_, semester());
}

Status AwlstAwp::markStudents(const std::vector<QByteArray>& numbers, const QString& box, bool clear) {
    Result<Cursor*> classes = selector_->classes();
    LUMHOLD_TRY(lib::showFailure(ui_, classes.status()));
    if ((*classes)->eof()) {
        return {};
    }
    const QByteArray clNo = (*classes)->current().field(u"cl_no").toByteArray();
    const QByteArray mark = clear ? QByteArray(" ") : basedata::markOfBox(box);
    return lib::showFailure(
        ui_, basedata::writeSeatField(ws_, semester(), clNo, numbers, QStringLiteral("sc_mark"), mark));
}

Result<bool> AwlstAwp::clearStudentMarks() {
    Result<bool> done = marks_.clearAll(semester(), ui_);
    LUMHOLD_TRY(lib::showFailure(ui_, done.status()));
    return *done;
}

Result<Cursor*> AwlstAwp::gather(const QString& classMarkBox, const QString& studentMarkBox) {
    LUMHOLD_TRY_ASSIGN(Cursor* award, data::use(ws_, QString::fromLatin1(aw::kTable)));
    LUMHOLD_TRY(award->refresh());
    // Every student's awards in stored order, read once; the shared cursor is not moved.
    const engine::Table& at = award->table();
    const int stno = at.fieldIndex(u"aw_stno");
    std::map<QByteArray, std::vector<RecNo>> awardsOf;
    for (RecNo n = 1; n <= at.recordCount(); ++n) {
        const RecordView r = at.record(n);
        if (!r.isDeleted()) {
            awardsOf[r.field(stno).toByteArray()].push_back(n);
        }
    }

    LUMHOLD_TRY_ASSIGN(Cursor* out, ws_.createCursor(kAwtmp, awtmpFields()));
    const engine::Layout& layout = out->layout();
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> classes, basedata::classesOfRun(*selector_, classMarkBox,
                                                                basedata::BlankClassMark::TakesBlank));
    LUMHOLD_TRY_ASSIGN(Cursor* cls, selector_->classes());
    const engine::Table& ct = cls->table();
    for (RecNo c : classes) {
        const RecordView row = ct.record(c);
        const QByteArray clNo = row.field(u"cl_no").toByteArray();
        say(text::trimBlanks(text::decodeBig5(row.field(u"cl_name")).valueOr(QString())) +
            awpText::kWorking);
        LUMHOLD_TRY_ASSIGN(std::vector<basedata::ChosenStudent> students,
                           basedata::chosenStudents(ws_, semester(), clNo, studentMarkBox));
        for (const basedata::ChosenStudent& s : students) {
            const auto found = awardsOf.find(s.number);
            if (found == awardsOf.end()) {
                continue;
            }
            for (RecNo n : found->second) {
                const RecordView a = at.record(n);
                engine::Record r = out->blankRecord();
                for (int i = 0; i < layout.fieldCount(); ++i) {
                    const engine::FieldDef& def = layout.field(i).def;
                    const int from = at.fieldIndex(def.name);
                    if (engine::isMemoType(def.type)) {
                        LUMHOLD_TRY_ASSIGN(QByteArray memo, at.memo(n, from));
                        LUMHOLD_TRY(r.setMemo(i, memo));
                    } else {
                        LUMHOLD_TRY(r.setRaw(i, a.field(from)));
                    }
                }
                LUMHOLD_TRY(out->append(r).status());
            }
        }
    }
    LUMHOLD_TRY(out->first());
    say(awpText::kDone);
    return out;
}

bool AwlstAwp::run(const QString& classMarkBox, const QString& studentMarkBox,
                   output::ReportOutput how, const QString& path) {
    Result<lib::Settings> settings = lib::readSettings();
    if (!lib::showFailure(ui_, settings.status()).ok()) {
        return false;
    }
    Result<Cursor*> rows = gather(classMarkBox, studentMarkBox);
    if (!lib::showFailure(ui_, rows.status()).ok()) {
        return false;
    }
    Result<std::shared_ptr<const output::ReportSource>> source = output::cursorRows(**rows);
    if (!lib::showFailure(ui_, source.status()).ok()) {
        return false;
    }
    output::ReportValues values;
    values.insert(QStringLiteral("t_ttl"),
                  text::trimBlanks(settings->text(QStringLiteral("s_ttl")).value_or(QString())));
    output::ReportFunctions functions;
    // The term of an award's sheet number, with the full ROC year.
    functions.insert(QStringLiteral("term"), [](const QStringList& args) -> Result<QString> {
        const QString no = args.value(0);
        return basedata::termWords(no.left(2), no.mid(2, 1));
    });
    const bool shown = lib::showReport({awpText::kLayout, *source, values, functions}, how, path);
    ws_.close(kAwtmp);
    return shown;
}

}  // namespace lumhold::awards
