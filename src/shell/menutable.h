// The main menu's tree as data: its 70 entries in the order they are filled, with their
// indent levels and picture types, and what each entry opens (a form by name, from which
// folder of the suite, modal or not). The daily-entry entries open one of three forms by
// the periods a day. Also the window captions of the forms the menu opens, so that a
// registered form can be checked against the caption it must show.
//
// Nothing here touches a widget or a file: the menu form and its tests share this data.
#pragma once

#include <QString>

#include <optional>
#include <span>

namespace lumhold::shell {

// The picture an entry gets when the tree is filled. Group entries get none and show the
// outline's default until they are expanded or collapsed.
enum class Picture { None, Open, Closed, Leaf };

// Where a form lives in the suite: the application folder `lumhold`, its sibling
// `brakmir`, or the suite's root `qorin`. Kept as a fact of the form, for the record and
// for the message about a form not built yet; the program itself holds every form.
enum class FormFolder { None, Lumhold, Brakmir, Qorin };

// The daily-entry entries open a form chosen by the periods a day (`s_pind`).
enum class PeriodRule { None, SeatGrid, RosterGrid };

struct MenuEntry {
    int index = 0;
    QString caption;
    int indent = 0;
    Picture picture = Picture::None;
    // The form it opens; empty for the root, the groups and entry 10. For entries with a
    // period rule this is the form of six to eight periods.
    QString form;
    FormFolder folder = FormFolder::None;
    bool modal = false;
    PeriodRule periods = PeriodRule::None;

    bool opensForm() const { return !form.isEmpty(); }
};

inline constexpr int kMenuEntryCount = 70;

// The 70 entries, index 0 to 69, in the order of filling.
std::span<const MenuEntry> menuEntries();

// The entry at `index`, or nothing outside 0..69.
const MenuEntry* menuEntry(int index);

// What choosing an entry opens, once the stored periods a day are known.
struct MenuChoice {
    QString form;  // empty: the entry opens nothing
    FormFolder folder = FormFolder::None;
    bool modal = false;
    bool opensForm() const { return !form.isEmpty(); }
};

// The form of an entry for `periodsPerDay` (only entries 14 and 15 depend on it): above 8
// the nine-period form, 6 to 8 the ordinary one, 5 or fewer the evening-division form.
MenuChoice menuChoice(const MenuEntry& entry, int periodsPerDay);

// The form names the menu can open, each once, in the order of the entries (the
// alternatives of the daily-entry entries beside their ordinary form).
std::span<const QString> menuFormNames();

// The window caption a form of the menu shows when opened with no arguments. Three
// captions carry the term keys (the club forms and the loan form); they are filled in
// from `gvaryear` and `gvarul`. Nothing for a name the menu does not open.
std::optional<QString> expectedCaption(const QString& form, const QString& gvaryear,
                                       const QString& gvarul);

// "L", "B", "Q" or "" for a folder, as the menu's table marks them.
QString folderMark(FormFolder folder);

}  // namespace lumhold::shell
