// The club split and merge and the copy of club assignments from another term, on a small
// school: the groups of a split and its warnings, the clubs added, the merge's moves, and
// the copy's source terms, counts, missing students and named-file checks.
#include "clubs/grpmerge.h"
#include "clubs/grpyrul.h"

#include "engine/workspace.h"
#include "support/big5.h"
#include "support/small_school.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>

namespace lumhold::clubs {
namespace {

using engine::RecNo;
using testsupport::big5;

class ClubMoves : public ::testing::Test {
  protected:
    void SetUp() override {
        ws_.reset();
        school_.reset();
        root_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(root_->isValid());
        school_ = std::make_unique<testsupport::SmallSchool>(root_->path());
        term_ = *lib::makeTermKeys(115, 1, 1);
    }
    void addClub(const char* yrul, const char* no, const char* name) {
        auto t = school_->table("grpbase");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"gp_yrul", QByteArray(yrul)).ok());
        ASSERT_TRUE(r.setText(u"gp_no", QByteArray(no)).ok());
        ASSERT_TRUE(r.setText(u"gp_name", big5(QString::fromUtf8(name))).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    // A seat row of `table` with a club.
    void addSeat(const char* table, const QByteArray& clNo, const QByteArray& student,
                 const QByteArray& club, bool quit = false) {
        auto t = school_->table(table);
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"sc_no", clNo).ok());
        ASSERT_TRUE(r.setText(u"sc_stno", student).ok());
        ASSERT_TRUE(r.setText(u"sc_clno", QByteArray("01 ")).ok());
        ASSERT_TRUE(r.setText(u"sc_grpno", club).ok());
        ASSERT_TRUE(r.setText(u"sc_grpclno", QByteArray("1")).ok());
        if (quit) {
            ASSERT_TRUE(r.setText(u"sc_quit", QByteArray("Y")).ok());
        }
        ASSERT_TRUE(t->append(r).ok());
    }
    // Members of the club given, `count` of them over two classes, numbered so that class
    // and student order is the order of i.
    void addMembers(const QByteArray& club, int count) {
        for (int i = 0; i < count; ++i) {
            const QByteArray cls = i < count / 2 ? "15301111" : "15301121";
            addSeat("scou", cls, "S" + QByteArray::number(1000 + i), club, i == 3);
        }
    }
    // Student number -> club of the current term's rows of scou.
    std::map<QByteArray, QByteArray> clubs(const char* table = "scou") {
        std::map<QByteArray, QByteArray> out;
        for (const engine::Record& r : school_->rows(table)) {
            out[r.view().field(u"sc_stno").toByteArray().trimmed()] = r.view().field(u"sc_grpno").toByteArray();
        }
        return out;
    }
    // "no:name" of the term's clubs in table order.
    std::vector<QByteArray> termClubs() {
        std::vector<QByteArray> out;
        for (const engine::Record& r : school_->rows("grpbase")) {
            if (r.view().field(u"gp_yrul") == QByteArrayView("151")) {
                out.push_back(r.view().field(u"gp_no").toByteArray() + ":" +
                              r.view().field(u"gp_name").toByteArray().trimmed());
            }
        }
        return out;
    }
    void open() { ws_ = std::make_unique<engine::Workspace>(school_->dataFolder()); }

    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<testsupport::SmallSchool> school_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::TermKeys term_;
};

MergeBoxes boxesOf(std::initializer_list<const char*> left, const char* right, int count) {
    MergeBoxes b;
    std::size_t i = 0;
    for (const char* code : left) {
        b.left[i++] = boxCode(QString::fromLatin1(code));
    }
    for (; i < b.left.size(); ++i) {
        b.left[i] = boxCode(QString());
    }
    b.right = boxCode(QString::fromLatin1(right));
    b.headCount = count;
    return b;
}

// How many of the club's members each code holds afterwards.
std::map<QByteArray, int> tally(const std::map<QByteArray, QByteArray>& clubs) {
    std::map<QByteArray, int> out;
    for (const auto& [student, club] : clubs) {
        ++out[club];
    }
    return out;
}

TEST_F(ClubMoves, SplitGroups) {
    struct Case {
        const char* name;
        int members;
        std::vector<const char*> left;
        int count;
        std::map<QByteArray, int> after;
        QString warning;
        std::vector<QByteArray> added;
    };
    const std::vector<Case> cases = {
        {"75 members in three groups of 25", 75, {"101", "102", "103"}, 25,
         {{"101", 25}, {"102", 25}, {"103", 25}}, {}, {"101", "103"}},
        {"exactly ten full groups", 20,
         {"101", "102", "103", "104", "105", "106", "107", "108", "109", "110"}, 2,
         {{"101", 2}, {"102", 2}, {"103", 2}, {"104", 2}, {"105", 2}, {"106", 2}, {"107", 2},
          {"108", 2}, {"109", 2}, {"110", 2}}, {}, {}},
        {"ten full groups and one more stays", 21,
         {"101", "102", "103", "104", "105", "106", "107", "108", "109", "110"}, 2,
         {{"100", 1}, {"101", 2}, {"102", 2}, {"103", 2}, {"104", 2}, {"105", 2}, {"106", 2},
          {"107", 2}, {"108", 2}, {"109", 2}, {"110", 2}}, grpmergeText::kPastTen, {}},
        {"a box with the split club keeps its group", 6, {"100", "102"}, 3,
         {{"100", 3}, {"102", 3}}, {}, {}},
        {"one code in two boxes takes both groups", 6, {"103", "103"}, 3, {{"103", 6}}, {},
         {"103"}},
        {"boxes used up before the tenth: the rest stay", 7, {"101", "", "102"}, 3,
         {{"100", 1}, {"101", 3}, {"102", 3}}, grpmergeText::kBoxesUsedUp, {"101"}},
        {"a club without members still gets its boxes' clubs", 0, {"104"}, 5, {}, {}, {"104"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        addClub("151", "100", "籃球社");
        addClub("151", "102", "既有社");
        addClub("142", "101", "舊期社");  // another term's: not the term's club 101
        // The "ten groups" cases have their clubs already, so only the first cases add.
        if (c.left.size() == 10) {
            for (const char* code : c.left) {
                addClub("151", code, "有");
            }
        }
        addMembers("100", c.members);
        addSeat("scou", "14301111", "OLD", "100");  // another term's member stays
        open();
        MergeBoxes b;
        b.right = boxCode(QStringLiteral("100"));
        b.headCount = c.count;
        for (std::size_t i = 0; i < c.left.size(); ++i) {
            b.left[i] = boxCode(QString::fromLatin1(c.left[i]));
        }
        for (std::size_t i = c.left.size(); i < b.left.size(); ++i) {
            b.left[i] = boxCode(QString());
        }
        auto out = split(*ws_, term_, b);
        ASSERT_TRUE(out.ok()) << out.status().toString().toStdString();
        EXPECT_TRUE(out->refusal.isEmpty());
        EXPECT_EQ(out->warning, c.warning);
        EXPECT_EQ(out->added, c.added);
        auto after = clubs();
        EXPECT_EQ(after["OLD"], QByteArray("100"));
        after.erase("OLD");
        EXPECT_EQ(tally(after), c.after);
    }
}

TEST_F(ClubMoves, SplitGivesOrderedGroupsAndNamesAddedClubsByBox) {
    addClub("151", "100", "籃球社");
    addMembers("100", 6);
    open();
    auto out = split(*ws_, term_, boxesOf({"201", "202"}, "100", 3));
    ASSERT_TRUE(out.ok());
    const auto after = clubs();
    // The first three by class and student go to box 1, withdrawn student S1003 moved too.
    EXPECT_EQ(after.at("S1000"), QByteArray("201"));
    EXPECT_EQ(after.at("S1002"), QByteArray("201"));
    EXPECT_EQ(after.at("S1003"), QByteArray("202"));
    EXPECT_EQ(after.at("S1005"), QByteArray("202"));
    EXPECT_EQ(termClubs(), (std::vector<QByteArray>{"100:" + big5(u"籃球社"),
                                                    "201:" + big5(u"籃球社A"),
                                                    "202:" + big5(u"籃球社B")}));
    // The cadre code stays with the row.
    for (const engine::Record& r : school_->rows("scou")) {
        EXPECT_EQ(r.view().field(u"sc_grpclno"), QByteArrayView("1"));
    }
}

TEST_F(ClubMoves, SplitNameFillingTwentyBytesLosesTheLetterAtACharacterBoundary) {
    addClub("151", "100", "一二三四五六七八九十");  // twenty bytes
    addMembers("100", 2);
    open();
    ASSERT_TRUE(split(*ws_, term_, boxesOf({"201"}, "100", 5)).ok());
    EXPECT_EQ(termClubs().back(), "201:" + big5(u"一二三四五六七八九十"));
}

TEST_F(ClubMoves, Refusals) {
    struct Case {
        const char* name;
        MergeBoxes boxes;
        QString splitRefusal;
        QString mergeRefusal;
    };
    const std::vector<Case> cases = {
        {"no head count", boxesOf({"201"}, "100", 0), grpmergeText::kNeedCount, {}},
        {"no first box", boxesOf({"", "201"}, "100", 5), grpmergeText::kNeedLeft,
         grpmergeText::kNeedLeft},
        {"no right-hand box", boxesOf({"201"}, "", 5), grpmergeText::kNeedRight,
         grpmergeText::kNeedRight},
        {"right-hand club missing", boxesOf({"201"}, "999", 5),
         QStringLiteral("查無右側【社團代碼151-999】，請重新輸入"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        addClub("151", "100", "籃球社");
        addClub("151", "201", "吉他社");
        addMembers("201", 2);
        open();
        const auto before = clubs();
        auto s = split(*ws_, term_, c.boxes);
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s->refusal, c.splitRefusal);
        if (!c.mergeRefusal.isEmpty()) {
            auto m = merge(*ws_, term_, c.boxes, [](const QString&) { return true; });
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m->refusal, c.mergeRefusal);
        }
        EXPECT_EQ(clubs(), before);
        EXPECT_EQ(termClubs().size(), 2u);
    }
}

TEST_F(ClubMoves, Merge) {
    addClub("151", "100", "籃球社");
    addClub("151", "101", "排球社");
    addMembers("100", 2);
    addSeat("scou", "15301111", "B1", "101");
    addSeat("scou", "15301111", "B2", "102", true);  // withdrawn, moved too
    addSeat("scou", "15301111", "C1", "103");
    addSeat("scou", "14301111", "OLD", "101");
    open();
    // Into a missing club: declined, nothing changes.
    QString asked;
    auto declined = merge(*ws_, term_, boxesOf({"101", "102"}, "300", 0), [&](const QString& q) {
        asked = q;
        return false;
    });
    ASSERT_TRUE(declined.ok());
    EXPECT_TRUE(declined->cancelled);
    EXPECT_EQ(asked, QStringLiteral("查無右側【社團代碼151-300】，系統自動增加代碼?"));
    EXPECT_EQ(clubs().at("B1"), QByteArray("101"));
    // Agreed: the club is added as "新增社團" and the left clubs' members move; a box with
    // the right-hand code leaves its rows.
    auto out = merge(*ws_, term_, boxesOf({"101", "300", "102"}, "300", 0),
                     [](const QString&) { return true; });
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE(out->addedRight);
    EXPECT_EQ(out->moved, 2);
    const auto after = clubs();
    EXPECT_EQ(after.at("B1"), QByteArray("300"));
    EXPECT_EQ(after.at("B2"), QByteArray("300"));
    EXPECT_EQ(after.at("C1"), QByteArray("103"));
    EXPECT_EQ(after.at("S1000"), QByteArray("100"));
    EXPECT_EQ(after.at("OLD"), QByteArray("101"));
    EXPECT_EQ(termClubs().back(), "300:" + big5(u"新增社團"));
    // The clubs merged away stay.
    EXPECT_EQ(termClubs().size(), 3u);
}

// --- the copy from another term ---

TEST_F(ClubMoves, CopyDefaultsAndTexts) {
    struct Case {
        int year, semester;
        int sourceYear, sourceSemester;
        const char* yearText;
    };
    for (const Case& c : std::vector<Case>{{92, 1, 91, 2, "91"}, {92, 2, 92, 1, "92"},
                                           {101, 1, 100, 2, "00"}}) {
        const SourceTerm s = defaultSource(*lib::makeTermKeys(c.year, c.semester, 1));
        EXPECT_EQ(s.year, c.sourceYear);
        EXPECT_EQ(s.semester, c.sourceSemester);
        EXPECT_EQ(s.yearText(), QString::fromLatin1(c.yearText));
    }
    EXPECT_EQ(grpyrulText::done(12), QStringLiteral("指定社團資料轉入完畢，共更新    12筆資料"));
    EXPECT_EQ(defaultSourceFile(QStringLiteral("  W:\\web\\ ")), QStringLiteral("W:\\web\\SCOU"));
}

TEST_F(ClubMoves, CopyFromTheSeatList) {
    struct Case {
        const char* name;
        SourceTerm source;
        int changed;
        std::map<QByteArray, QByteArray> after;  // student -> current club
    };
    const std::vector<Case> cases = {
        {"the term before, from scol", {114, 2}, 3,
         {{"A", "005"}, {"B", "***"}, {"C", "   "}, {"D", "009"}, {"E", "007"}}},
        {"the same semester a year before, within scou", {114, 1}, 1,
         {{"A", "001"}, {"B", "002"}, {"C", "003"}, {"D", "009"}, {"E", "008"}}},
        {"the current term itself changes nothing", {115, 1}, 0,
         {{"A", "001"}, {"B", "002"}, {"C", "003"}, {"D", "009"}, {"E", "007"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The current term's rows (A to E), in a class other than the source's.
        addSeat("scou", "15301121", "A", "001");
        addSeat("scou", "15301121", "B", "002");
        addSeat("scou", "15301121", "C", "003");
        addSeat("scou", "15301121", "D", "009");
        addSeat("scou", "15301121", "E", "007");
        // 114 semester 2: A changes, B gets "***", C a blank, D the same (not counted).
        addSeat("scol", "14301112", "A", "005");
        addSeat("scol", "14301112", "B", "***");
        addSeat("scol", "14301112", "C", "   ");
        addSeat("scol", "14301112", "D", "009");
        addSeat("scol", "14301112", "Z", "004");  // no row now: passed over
        // 114 semester 1 in scou itself.
        addSeat("scou", "14301111", "E", "008");
        open();
        auto changed = copyFromSeatList(*ws_, term_, c.source);
        ASSERT_TRUE(changed.ok()) << changed.status().toString().toStdString();
        EXPECT_EQ(*changed, c.changed);
        std::map<QByteArray, QByteArray> now;
        for (const engine::Record& r : school_->rows("scou")) {
            if (r.view().field(u"sc_no").startsWith("15")) {
                now[r.view().field(u"sc_stno").toByteArray().trimmed()] = r.view().field(u"sc_grpno").toByteArray();
            }
        }
        EXPECT_EQ(now, c.after);
        // Again: nothing left to change.
        EXPECT_EQ(*copyFromSeatList(*ws_, term_, c.source), 0);
    }
}

TEST_F(ClubMoves, CopyFromANamedFile) {
    addSeat("scou", "15301121", "A", "001");
    addSeat("scou", "15301121", "B", "002");
    // The named file: a copy of a seat list with a student the term lacks.
    addSeat("scol", "14301112", "A", "005");
    addSeat("scol", "14301112", "Z", "004");
    addSeat("scol", "13301112", "B", "006");  // another term in the file
    const QString copy = QDir(root_->path()).filePath(QStringLiteral("copy.dbf"));
    ASSERT_TRUE(QFile::copy(QDir(school_->dataFolder()).filePath(QStringLiteral("scol.dbf")), copy));
    open();
    int browsed = -1;
    QStringList missing;
    auto changed = copyFromFile(
        *ws_, term_, {114, 2}, copy,
        [&](engine::Cursor& rows) { browsed = static_cast<int>(rows.rows()->size()); },
        [&](const QString& m) { missing << m; });
    ASSERT_TRUE(changed.ok()) << changed.status().toString().toStdString();
    EXPECT_EQ(*changed, 1);
    EXPECT_EQ(browsed, 2);
    EXPECT_EQ(missing, QStringList{QStringLiteral("找不到Z")});
    EXPECT_EQ(clubs().at("A"), QByteArray("005"));
    EXPECT_EQ(clubs().at("B"), QByteArray("002"));
}

TEST_F(ClubMoves, NamedFileWithoutTheClubFieldWritesNothing) {
    addSeat("scou", "15301121", "A", "001");
    open();
    // The class table has none of the three fields.
    const QString path = QDir(school_->dataFolder()).filePath(QStringLiteral("class.dbf"));
    bool browsed = false;
    auto changed = copyFromFile(*ws_, term_, {114, 2}, path,
                                [&](engine::Cursor&) { browsed = true; }, {});
    ASSERT_FALSE(changed.ok());
    EXPECT_EQ(changed.status().kind(), text::Status::Kind::InvalidArgument);
    EXPECT_TRUE(changed.status().message().contains(QStringLiteral("sc_no")));
    EXPECT_FALSE(browsed);
    EXPECT_EQ(clubs().at("A"), QByteArray("001"));
    // A file that is not there: the open's error, nothing written.
    EXPECT_FALSE(copyFromFile(*ws_, term_, {114, 2}, path + QStringLiteral("x"), {}, {}).ok());
}

}  // namespace
}  // namespace lumhold::clubs
