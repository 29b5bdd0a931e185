// The code tables in the catalog: the departments `deptno` (deptno.h), the reward and
// punishment phrases `awph` and `puph` and the homeroom comments `comment` (phrase.h),
// the school calendar `weekday` (weekday.h) and the class and club cadre posts
// `stutask` (stutask.h) and `grptask` (grptask.h).
#include "data/catalog.h"
#include "data/deptno.h"
#include "data/grptask.h"
#include "data/phrase.h"
#include "data/stutask.h"
#include "data/weekday.h"

namespace lumhold::data::tables {

std::vector<TableDef> codeTables() {
    return {deptno::table(),  phrase::rewardTable(), phrase::punishmentTable(), comment::table(),
            weekday::table(), stutask::table(),      grptask::table()};
}

}  // namespace lumhold::data::tables
