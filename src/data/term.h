// The current term as the data layer sees it: the two term keys that tie class codes,
// seat rows and sheet numbers to a school year and semester. The data layer takes them
// as plain values, passed in at each use, so that a change of term during a run (the
// settings form's "暫存") reaches the next call and nothing here keeps a copy.
#pragma once

#include <QString>

namespace lumhold::data {

struct Term {
    // `gvaryear`: the school year in the two characters of keys and codes (115 is "15").
    QString year;
    // `gvarul`: the semester digit, "1" or "2".
    QString semester;

    // `yrul`: the year followed by the semester, as reward sheet numbers and the clubs'
    // term key begin.
    QString yrul() const { return year + semester; }

    // The term of a full ROC school year and a semester (1 or 2), with the year written
    // by the one year-key rule of the text layer (115 gives "15").
    static Term of(int rocYear, int semester);

    bool operator==(const Term&) const = default;
};

}  // namespace lumhold::data
