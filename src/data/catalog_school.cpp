// School base data in the catalog: the class table `class` with the teachers' table
// `sir`, the seat lists `scou` and `scol`, the students' personal data `perdata` with
// its look-up tables `zip`, `county` and `corp`, and the registrar's register `studata`;
// the seat views `scou_view` and `scol_view` (seatview.h) and the class seat views
// `scou_view1` and `scol_view1` (classseatview.h).
//
// Widths this system chose where the tables' owners leave them open (all in Big5
// bytes; a Chinese character takes two):
//   class    cl_sir 10 (a name, as sr_name), cl_numu and cl_numl N3, cl_kind N1,
//            cl_fee N6 (a whole amount), cl_rm 6
//   sir      sr_name 10
//   scou/l   sc_grpsco .. sc_grpsco3 N3 (whole-number scores, signed corrections)
//   perdata  p_bplace 10, p_tel and p_ptel 15, p_corp 30
//   zip      zip_no 5, zip_name 20; county ct_no 2, ct_name 10; corp co_no 4, co_name 30
//   studata  st_neano 2, st_indoc and st_neadoc 30
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/register.h"
#include "data/seat.h"
#include "data/classseatview.h"
#include "data/seatview.h"
#include "data/student.h"

namespace lumhold::data::tables {

namespace {

using engine::FieldDef;

FieldDef c(const char* name, int width) {
    return FieldDef::text(QString::fromLatin1(name), width);
}
FieldDef n(const char* name, int width, int decimals = 0) {
    return FieldDef::number(QString::fromLatin1(name), width, decimals);
}
using engine::KeyPart;
using engine::TagDef;

TagDef on(const char* tag, std::initializer_list<QString> fields) {
    return TagDef::on(QString::fromLatin1(tag), fields);
}
// Bytes of `cl_no` by their positions 1 to 8.
KeyPart clNoAt(int position, int width) {
    return KeyPart::substring(QStringLiteral("cl_no"), position - 1, width);
}

TableDef classTable() {
    return {QString::fromLatin1(classes::kTable),
            {c("cl_no", 8), c("cl_name", 8), c("cl_sir", 10), c("cl_sirno", 5), n("cl_numu", 3),
             n("cl_numl", 3), c("cl_mark", 1), c("cl_mark1", 1), c("cl_mark2", 1), n("cl_kind", 1),
             n("cl_fee", 6), c("cl_rm", 6)},
            {
                on(classes::kTagClNo, {QStringLiteral("cl_no")}),
                // Grade, department, class, then year and semester, so that the rows of
                // one class list term by term.
                TagDef{QString::fromLatin1(classes::kTagGradept),
                       {clNoAt(6, 1), clNoAt(3, 3), clNoAt(7, 1), clNoAt(1, 2), clNoAt(8, 1)},
                       {},
                       false},
            }};
}

TableDef sirTable() {
    return {QStringLiteral("sir"),
            {c("sr_no", 5), c("sr_name", 10)},
            {on("sir", {QStringLiteral("sr_no")})}};
}

TableDef seatTable(const char* name) {
    return {QString::fromLatin1(name),
            {c("sc_no", 8), c("sc_stno", 8), c("sc_clno", 3), c("sc_mark", 1), c("sc_mark1", 1),
             c("sc_quit", 1), c("sc_task", 1), c("sc_grpno", 3), c("sc_grpclno", 1),
             n("sc_grpsco", 3), n("sc_grpsco1", 3), n("sc_grpsco2", 3), n("sc_grpsco3", 3)},
            {
                on(seats::kTagClassStudent, {QStringLiteral("sc_no"), QStringLiteral("sc_stno")}),
                on(seats::kTagClassSeat, {QStringLiteral("sc_no"), QStringLiteral("sc_clno")}),
                on(seats::kTagStudent, {QStringLiteral("sc_stno")}),
            }};
}

TableDef perdataTable() {
    return {QString::fromLatin1(perdata::kTable),
            {c("p_no", 8), c("p_name", 10), c("p_id", 10), n("p_sex", 1),
             FieldDef::date(QStringLiteral("p_birth")), c("p_bplace", 10), c("p_blood", 2),
             c("p_tel", 15), c("p_add", 60), c("zip1", 5), c("p_pname", 10), c("p_rela", 4),
             c("p_ptel", 15), c("p_padd", 60), c("zip2", 5), c("p_task", 4), c("p_corp", 30),
             c("p_mark", 1), FieldDef::picture(QStringLiteral("pict"))},
            {on(perdata::kTagNumber, {QStringLiteral("p_no")})}};
}

TableDef zipTable() {
    return {QString::fromLatin1(zip::kTable),
            {c("zip_no", 5), c("zip_name", 20)},
            {on(zip::kTagName, {QStringLiteral("zip_name")})}};
}

TableDef countyTable() {
    return {QStringLiteral("county"),
            {c("ct_no", 2), c("ct_name", 10)},
            {on("county", {QStringLiteral("ct_no")})}};
}

TableDef corpTable() {
    return {QStringLiteral("corp"),
            {c("co_no", 4), c("co_name", 30)},
            {on("corp", {QStringLiteral("co_no")})}};
}

TableDef studataTable() {
    return {QString::fromLatin1(studata::kTable),
            {c("st_no", 8), c("st_year", 2), c("st_dept", 3), c("st_class", 1), c("st_mark", 1),
             c("st_neano", 2), c("st_indoc", 30), c("st_neadoc", 30)},
            {on(studata::kTag, {QStringLiteral("st_no")})}};
}

}  // namespace

std::vector<TableDef> schoolTables() {
    return {classTable(), sirTable(),    seatTable("scou"), seatTable("scol"), perdataTable(),
            zipTable(),   countyTable(), corpTable(),       studataTable()};
}

std::vector<std::shared_ptr<const ViewDef>> schoolViews() {
    return {makeSeatView(QStringLiteral("scou_view"), QStringLiteral("scou")),
            makeSeatView(QStringLiteral("scol_view"), QStringLiteral("scol")),
            makeClassSeatView(QStringLiteral("scou_view1"), QStringLiteral("scou")),
            makeClassSeatView(QStringLiteral("scol_view1"), QStringLiteral("scol"))};
}

}  // namespace lumhold::data::tables
