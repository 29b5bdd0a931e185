// The phrase and comment code tables (see phrase.h).
#include "data/phrase.h"

namespace lumhold::data {

namespace {

engine::TableDef phraseTable(const char* name) {
    using engine::FieldDef;
    return {QString::fromLatin1(name),
            {FieldDef::text(QStringLiteral("au_no"), phrase::kCodeWidth),
             FieldDef::text(QStringLiteral("au_name"), phrase::kPhraseWidth)},
            {engine::TagDef::on(QString::fromLatin1(phrase::kTag), {QStringLiteral("au_no")})}};
}

}  // namespace

engine::TableDef phrase::rewardTable() {
    return phraseTable(kRewardTable);
}

engine::TableDef phrase::punishmentTable() {
    return phraseTable(kPunishmentTable);
}

engine::TableDef comment::table() {
    using engine::FieldDef;
    return {QString::fromLatin1(kTable),
            {FieldDef::text(QStringLiteral("cm_no"), kCodeWidth),
             FieldDef::text(QStringLiteral("cm_txt"), kTextWidth)},
            {engine::TagDef::on(QString::fromLatin1(kTag), {QStringLiteral("cm_no")})}};
}

}  // namespace lumhold::data
