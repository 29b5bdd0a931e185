// The club variant of the class-mark selector: the term's clubs listed with their
// selection mark `gp_mark`, a key typed on a club's row setting its mark, the mark box
// with its "記" stamp for the selected clubs, and the run's choice of the clubs whose mark
// equals a mark box. The club registry, the club activities form and the club absence
// detail list show one mark: a mark typed in one is seen by the others.
//
// The keys are those of the class list (basedata::markOfKey): a digit or letter is stored
// upper-cased, a space clears the mark, every other key changes nothing.
//
//     auto* panel = new ClubMarkPanel(ws, term, clubListColumns(), this);
//     connect(panel->list(), &lib::Grid::rowPicked, this, &Form::showMembers);
//     auto clubs = clubsMarked(ws, term, markBox->text());   // the run's clubs
#pragma once

#include "engine/cursor.h"
#include "engine/workspace.h"
#include "lib/cursor_model.h"
#include "lib/session.h"
#include "text/result.h"

#include <QString>

#include <vector>

namespace lumhold::clubs {

// A key typed on club record n: its gp_mark written by the key table of the class list.
// Returns whether a mark was written.
text::Result<bool> typeClubMark(engine::Cursor& clubs, engine::RecNo n, const QString& keyText);

// The term's live clubs whose gp_mark is exactly the mark box's mark (a blank box takes
// the clubs without a mark), in club-number order.
text::Result<std::vector<engine::RecNo>> clubsMarked(engine::Workspace& ws,
                                                     const lib::TermKeys& term,
                                                     const QString& markBox);

// The club list's columns: the mark, "代碼", "社團名稱" and "人數", shown only.
std::vector<lib::GridColumn> clubListColumns();

}  // namespace lumhold::clubs
