/*
 * Builds a term's two text keys from year and semester numbers.
 */
#include "data/term.h"

#include "text/rocdate.h"

namespace lumhold::data {

Term Term::of(int rocYear, int semester) {
    return Term{text::yearKey(rocYear), QString::number(semester)};
}

}  // namespace lumhold::data
