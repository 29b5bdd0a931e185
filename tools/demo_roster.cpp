#include "tools/demo_roster.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "data/student.h"
#include "data/term.h"
#include "engine/table.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <QDate>
#include <QDir>

#include <array>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace lumhold::demo {

namespace {

using engine::Record;
using engine::Table;
using text::Status;

struct Department {
    const char* shortName;  // two characters: the class name is short name, grade, class
};
constexpr std::array<Department, 5> kDepartments = {{
    {"機械"},
    {"電機"},
    {"電子"},
    {"商經"},
    {"資處"},
}};
constexpr int kClassesPerGrade = 4;  // per department
constexpr int kTeachersBeyondHomerooms = 10;
const char* const kClassWords[] = {"忠", "孝", "仁", "愛"};
const char* const kGradeWords[] = {"一", "二", "三"};

const char* const kSurnames[] = {
    "陳", "林", "黃", "張", "李", "王", "吳", "劉", "蔡", "楊", "許", "鄭", "謝", "郭", "洪",
    "曾", "邱", "廖", "賴", "周", "徐", "蘇", "葉", "莊", "呂", "江", "何", "蕭", "羅", "高",
};
const char* const kBoyChars[] = {
    "志", "明", "家", "豪", "俊", "宏", "建", "偉", "冠", "廷", "承", "翰", "柏", "宇", "彥",
    "霖", "子", "軒", "宗", "翔", "浩", "哲", "育", "安", "凱", "文", "信", "仁", "昱", "誠",
};
const char* const kGirlChars[] = {
    "雅", "婷", "怡", "君", "佳", "慧", "欣", "宜", "靜", "芳", "淑", "美", "瑜", "涵", "詩",
    "庭", "依", "萱", "思", "妤", "筱", "琪", "穎", "晴", "若", "彤", "心", "語", "安", "晨",
};
// Characters few fonts and fewer programs handle well: rare ideographs, 珮 whose second
// byte is 0x5C (the backslash), and one character of the user-defined area (FA 40 in
// Big5), as schools keep for names the standard lacks.
const char* const kRareChars[] = {"緁", "翊", "甯", "彧", "霈", "翀", "珮", "\xEE\x80\x80"};

struct District {
    const char* zip;
    const char* name;
};
constexpr std::array<District, 6> kDistricts = {{
    {"30011", "桐林市東區"},
    {"30022", "桐林市西區"},
    {"30033", "桐林市北區"},
    {"30044", "桐林市南區"},
    {"30255", "竹湖縣桐溪鄉"},
    {"30366", "竹湖縣湖口鎮"},
}};
const char* const kRoads[] = {"中正路", "民生路", "光復路", "林森路", "建國路",
                              "文化街", "仁愛路", "博愛街", "自強路", "中山路"};
const char* const kCounties[][2] = {
    {"01", "桐林市"}, {"02", "竹湖縣"}, {"03", "苗栗縣"}, {"04", "臺中市"}, {"05", "臺北市"},
};
const char* const kCorps[][2] = {
    {"0001", "桐林精密工業股份有限公司"},
    {"0002", "竹湖電機股份有限公司"},
    {"0003", "光復電子科技有限公司"},
};
const char* const kBloodTypes[] = {"A", "B", "AB", "O"};

// The first letter of an identity number stands for a county; its two-digit value enters
// the check digit.
constexpr int kIdLetterValue = 18;  // J
constexpr char kIdLetter = 'J';

// A Taiwanese-style identity number with a valid check digit: the letter, the sex digit
// and eight digits.
QString identityNumber(int sex, std::mt19937& rng) {
    std::array<int, 9> d{};
    d[0] = sex;
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 1; i < 8; ++i) {
        d[static_cast<std::size_t>(i)] = digit(rng);
    }
    int sum = kIdLetterValue / 10 + (kIdLetterValue % 10) * 9;
    for (int i = 0; i < 8; ++i) {
        sum += d[static_cast<std::size_t>(i)] * (8 - i);
    }
    d[8] = (10 - sum % 10) % 10;
    QString id{QLatin1Char(kIdLetter)};
    for (int v : d) {
        id += QChar(u'0' + v);
    }
    return id;
}

// A small portrait as a 24-bit bottom-up BMP: a coloured background and a round face.
QByteArray portrait(int seed) {
    constexpr int w = 48, h = 64;
    constexpr int rowBytes = (w * 3 + 3) & ~3;
    constexpr int dataSize = rowBytes * h;
    QByteArray b;
    auto le16 = [&](int v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
    };
    auto le32 = [&](int v) {
        le16(v & 0xFFFF);
        le16((v >> 16) & 0xFFFF);
    };
    b += "BM";
    le32(14 + 40 + dataSize);
    le32(0);
    le32(14 + 40);
    le32(40);  // BITMAPINFOHEADER
    le32(w);
    le32(h);
    le16(1);
    le16(24);
    le32(0);
    le32(dataSize);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    const int bg[3] = {120 + (seed * 37) % 120, 140 + (seed * 53) % 100, 160 + (seed * 71) % 90};
    for (int y = 0; y < h; ++y) {
        QByteArray row;
        for (int x = 0; x < w; ++x) {
            const int top = h - 1 - y;  // rows are stored bottom-up
            const int dx = x - w / 2, dyFace = top - 26, dyBody = top - 64;
            const bool face = dx * dx + dyFace * dyFace < 14 * 14;
            const bool body = dx * dx + dyBody * dyBody < 24 * 24;
            if (face) {
                row += "\x9A\xC4\xF2";  // B G R
            } else if (body) {
                row += "\x60\x40\x30";
            } else {
                row += static_cast<char>(bg[0]);
                row += static_cast<char>(bg[1]);
                row += static_cast<char>(bg[2]);
            }
        }
        row.resize(rowBytes, '\0');
        b += row;
    }
    return b;
}

// Collects the first failure of a run of writes, so the generator reads as a list of
// rows rather than a ladder of checks.
class Writer {
  public:
    bool ok() const { return status_.ok(); }
    const Status& status() const { return status_; }
    void check(const Status& s) {
        if (status_.ok() && !s.ok()) {
            status_ = s;
        }
    }
    QByteArray big5(const QString& s) {
        text::Result<QByteArray> b = text::encodeBig5(s);
        if (!b) {
            check(b.status());
            return {};
        }
        return *b;
    }
    void text(Record& r, const char* field, const QString& value) {
        check(r.setText(QString::fromLatin1(field), big5(value)));
    }
    void number(Record& r, const char* field, double value) {
        check(r.setNumber(QString::fromLatin1(field), value));
    }
    void append(Table& t, Record& r) {
        if (ok()) {
            check(t.append(r).status());
        }
    }

  private:
    Status status_;
};

struct Student {
    QString number;
    QString name;
    int sex = 1;
    int grade = 1;
    int dept = 0;  // index
    QString deptCode;
    QString classLetter;
    QString entryYear;  // two characters
};

struct SchoolClass {
    QString class5;
    QString name;
    QString sirNo;
    QString sirName;
    std::vector<int> students;  // indexes, in seat order
    int headU = 0, headL = 0;
};

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

QString pick(const char* const* list, std::size_t n, std::mt19937& rng) {
    return u8(list[std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)]);
}
template <std::size_t N>
QString pick(const char* const (&list)[N], std::mt19937& rng) {
    return pick(list, N, rng);
}

}  // namespace

Status makeDemoRoster(const QString& dataFolder, const RosterOptions& options) {
    if (!QDir().mkpath(dataFolder)) {
        return Status::ioError(QStringLiteral("無法建立資料夾 %1").arg(dataFolder));
    }
    if (Status made = data::createMissingTables(dataFolder); !made.ok()) {
        return made;
    }
    const QDir dir(dataFolder);
    std::map<QString, std::unique_ptr<Table>> t;
    for (const char* name :
         {"class", "sir", "scou", "scol", "perdata", "studata", "zip", "county", "corp"}) {
        const QString file = QString::fromLatin1(name) + QStringLiteral(".dbf");
        QString path = dir.filePath(file);
        for (const QString& present : dir.entryList({QStringLiteral("*.dbf")}, QDir::Files)) {
            if (present.compare(file, Qt::CaseInsensitive) == 0) {
                path = dir.filePath(present);
            }
        }
        engine::OpenOptions open;
        open.share = engine::Share::Exclusive;
        text::Result<std::unique_ptr<Table>> opened = Table::open(path, open);
        if (!opened) {
            return opened.status();
        }
        t[QString::fromLatin1(name)] = std::move(*opened);
    }
    if (t[QStringLiteral("class")]->recordCount() > 0) {
        return Status::exists(QStringLiteral("%1 已有班級資料，示範學校不再寫入")
                                  .arg(t[QStringLiteral("class")]->path()));
    }

    std::mt19937 rng(20261226u);
    Writer w;
    const int scale = std::max(1, options.scale);
    const data::Term term = data::Term::of(options.rocYear, 1);
    const data::Term termL = data::Term::of(options.rocYear, 2);
    const data::Term lastYearL = data::Term::of(options.rocYear - 1, 2);

    // --- departments, classes, students ---
    std::vector<Student> students;
    std::vector<SchoolClass> classes;
    const int departments = static_cast<int>(kDepartments.size()) * scale;
    std::map<std::pair<int, int>, int> serial;  // (dept, entry year) -> last serial
    for (int grade = 1; grade <= 3; ++grade) {
        const QString entryYear = text::yearKey(options.rocYear - grade + 1);
        for (int d = 0; d < departments; ++d) {
            const QString deptCode = QString::number(301 + d);
            const QString shortName =
                u8(kDepartments[static_cast<std::size_t>(d) % kDepartments.size()].shortName);
            for (int c = 0; c < kClassesPerGrade; ++c) {
                SchoolClass k;
                k.class5 = deptCode + QString::number(grade) + QString::number(c + 1);
                k.name = shortName + u8(kGradeWords[grade - 1]) + u8(kClassWords[c]);
                const int index = static_cast<int>(classes.size());
                // 48 to 52 students: the pattern sums to 50 a class over every five classes.
                const int size = 50 + (index % 5) - 2;
                for (int s = 0; s < size; ++s) {
                    Student st;
                    st.grade = grade;
                    st.dept = d;
                    st.deptCode = deptCode;
                    st.classLetter = QString::number(c + 1);
                    st.entryYear = entryYear;
                    const int n = ++serial[{d, grade}];
                    const char letter = static_cast<char>('A' + d % 26);
                    st.number =
                        entryYear + QLatin1Char(letter) +
                        QStringLiteral("%1").arg((d / 26) * 20000 + n, 5, 10, QLatin1Char('0'));
                    // More girls in the commerce departments.
                    const int girlsInHundred = (d % 5 >= 3) ? 70 : 25;
                    st.sex = std::uniform_int_distribution<int>(0, 99)(rng) < girlsInHundred
                                 ? data::kSexFemale
                                 : data::kSexMale;
                    const auto& chars = st.sex == data::kSexFemale ? kGirlChars : kBoyChars;
                    QString given = pick(chars, rng);
                    QString second = pick(chars, rng);
                    while (second == given) {
                        second = pick(chars, rng);
                    }
                    given += second;
                    const int all = static_cast<int>(students.size());
                    if (all % 97 == 13) {
                        given[1] = pick(kRareChars, 7, rng).at(0);
                    }
                    if (all == 1234) {
                        given[0] = u8(kRareChars[7]).at(0);  // the user-defined character
                    }
                    st.name = pick(kSurnames, rng) + given;
                    k.students.push_back(all);
                    students.push_back(st);
                }
                classes.push_back(std::move(k));
            }
        }
    }

    // --- teachers ---
    Table& sir = *t[QStringLiteral("sir")];
    const int teachers = static_cast<int>(classes.size()) + kTeachersBeyondHomerooms;
    for (int i = 0; i < teachers; ++i) {
        Record r = sir.blankRecord();
        const QString no = QStringLiteral("T%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        const QString name = pick(kSurnames, rng) + pick(kBoyChars, rng) +
                             (i % 2 ? pick(kGirlChars, rng) : pick(kBoyChars, rng));
        w.text(r, "sr_no", no);
        w.text(r, "sr_name", name);
        w.append(sir, r);
        if (i < static_cast<int>(classes.size())) {
            classes[static_cast<std::size_t>(i)].sirNo = no;
            classes[static_cast<std::size_t>(i)].sirName = name;
        }
    }

    // --- who leaves: a few in the first semester (still listed in the second, marked),
    // a few more in the second ---
    std::vector<bool> quitU(students.size()), quitL(students.size());
    for (std::size_t i = 0; i < students.size(); ++i) {
        if (i % 331 == 100) {
            quitU[i] = quitL[i] = true;
        } else if (i % 557 == 200) {
            quitL[i] = true;
        }
    }

    // --- seat lists ---
    auto seatRow = [&](Table& table, const QString& clNo, const Student& st, int seat, bool quit) {
        Record r = table.blankRecord();
        w.text(r, "sc_no", clNo);
        w.text(r, "sc_stno", st.number);
        w.text(r, "sc_clno", data::seatOfNumber(seat));
        w.text(r, "sc_quit", quit ? QStringLiteral("Y") : QString());
        // The first three seats hold class posts.
        w.text(r, "sc_task", seat <= 3 ? QString::number(seat) : QString());
        w.append(table, r);
    };
    Table& scou = *t[QStringLiteral("scou")];
    Table& scol = *t[QStringLiteral("scol")];
    // Last year's second semester of one class of the present second grade: rows of past
    // years stay in the seat lists.
    const SchoolClass& pastClass =
        classes[static_cast<std::size_t>(departments * kClassesPerGrade)];
    const QString pastClass5 =
        pastClass.class5.left(3) + QStringLiteral("1") + pastClass.class5.right(1);
    for (std::size_t s = 0; s < pastClass.students.size(); ++s) {
        seatRow(scol, data::clNoOf(pastClass5, lastYearL),
                students[static_cast<std::size_t>(pastClass.students[s])], static_cast<int>(s) + 1,
                false);
    }
    for (SchoolClass& k : classes) {
        for (std::size_t s = 0; s < k.students.size(); ++s) {
            const auto i = static_cast<std::size_t>(k.students[s]);
            seatRow(scou, data::clNoOf(k.class5, term), students[i], static_cast<int>(s) + 1,
                    quitU[i]);
            k.headU += quitU[i] ? 0 : 1;
        }
        for (std::size_t s = 0; s < k.students.size(); ++s) {
            const auto i = static_cast<std::size_t>(k.students[s]);
            seatRow(scol, data::clNoOf(k.class5, termL), students[i], static_cast<int>(s) + 1,
                    quitL[i]);
            k.headL += quitL[i] ? 0 : 1;
        }
    }

    // --- classes: a row per class per semester with both head counts ---
    Table& cls = *t[QStringLiteral("class")];
    auto classRow = [&](const QString& clNo, const QString& name, const QString& sirNo,
                        const QString& sirName, int numu, int numl, int room) {
        Record r = cls.blankRecord();
        w.text(r, "cl_no", clNo);
        w.text(r, "cl_name", name);
        w.text(r, "cl_sir", sirName);
        w.text(r, "cl_sirno", sirNo);
        w.number(r, "cl_numu", numu);
        w.number(r, "cl_numl", numl);
        w.number(r, "cl_kind", 3);  // 職日
        w.number(r, "cl_fee", 0);
        w.text(r, "cl_rm", QStringLiteral("R%1").arg(room, 3, 10, QLatin1Char('0')));
        w.append(cls, r);
    };
    for (const data::Term& each : {term, termL}) {
        int room = 100;
        for (const SchoolClass& k : classes) {
            classRow(data::clNoOf(k.class5, each), k.name, k.sirNo, k.sirName, k.headU, k.headL,
                     ++room);
        }
    }
    // Last year's class of the rows above, and a class of this term just added: no head
    // count yet, so it does not run.
    classRow(data::clNoOf(pastClass5, data::Term::of(options.rocYear - 1, 1)),
             u8(kDepartments[0].shortName) + u8("一") + u8(kClassWords[0]), pastClass.sirNo,
             pastClass.sirName, static_cast<int>(pastClass.students.size()),
             static_cast<int>(pastClass.students.size()), 99);
    classRow(data::clNoOf(pastClass5, lastYearL),
             u8(kDepartments[0].shortName) + u8("一") + u8(kClassWords[0]), pastClass.sirNo,
             pastClass.sirName, static_cast<int>(pastClass.students.size()),
             static_cast<int>(pastClass.students.size()), 99);
    classRow(data::clNoOf(QStringLiteral("30115"), term), u8("機械一信"), QString(), QString(), 0,
             0, 0);

    // --- personal data and the register ---
    Table& per = *t[QStringLiteral("perdata")];
    Table& reg = *t[QStringLiteral("studata")];
    std::uniform_int_distribution<int> percent(0, 99);
    for (std::size_t i = 0; i < students.size(); ++i) {
        const Student& st = students[i];
        Record r = per.blankRecord();
        w.text(r, "p_no", st.number);
        w.text(r, "p_name", st.name);
        w.text(r, "p_id", identityNumber(st.sex, rng));
        w.number(r, "p_sex", st.sex);
        const QDate born = QDate(text::gregorianYear(options.rocYear) - 15 - st.grade, 9, 2)
                               .addDays(std::uniform_int_distribution<int>(0, 364)(rng));
        w.check(r.setDate(u"p_birth", born));
        w.text(r, "p_bplace", u8(kCounties[percent(rng) % 5][1]));
        w.text(r, "p_blood", pick(kBloodTypes, rng));
        const District& home =
            kDistricts[static_cast<std::size_t>(percent(rng)) % kDistricts.size()];
        const QString address =
            u8(home.name) + pick(kRoads, rng) +
            QStringLiteral("%1巷%2號").arg(percent(rng) + 1).arg(percent(rng) % 60 + 1);
        const QString phone =
            QStringLiteral("03-5%1").arg(std::uniform_int_distribution<int>(100000, 999999)(rng));
        // A few rows lack the student's own address or post code: letters then use the
        // guardian's.
        const int gap = percent(rng);
        w.text(r, "p_tel", phone);
        w.text(r, "p_add", gap < 3 ? QString() : address);
        w.text(r, "zip1", gap >= 3 && gap < 6 ? QString() : u8(home.zip));
        const int who = percent(rng);
        const bool girl = st.sex == data::kSexFemale;
        QString relation, guardian;
        if (who < 55) {
            relation = girl ? u8("父女") : u8("父子");
            guardian = st.name.left(1) + pick(kBoyChars, rng) + pick(kBoyChars, rng);
        } else if (who < 92) {
            relation = girl ? u8("母女") : u8("母子");
            guardian = pick(kSurnames, rng) + pick(kGirlChars, rng) + pick(kGirlChars, rng);
        } else if (who < 97) {
            relation = u8("祖孫");
            guardian = st.name.left(1) + pick(kBoyChars, rng) + pick(kBoyChars, rng);
        } else if (who < 99) {
            relation = u8("叔姪");
            guardian = st.name.left(1) + pick(kBoyChars, rng) + pick(kBoyChars, rng);
        } else {
            relation = girl ? u8("姊妹") : u8("兄弟");
            guardian = st.name.left(1) + pick(girl ? kGirlChars : kBoyChars, rng) +
                       pick(girl ? kGirlChars : kBoyChars, rng);
        }
        w.text(r, "p_pname", guardian);
        w.text(r, "p_rela", relation);
        w.text(r, "p_ptel",
               QStringLiteral("09%1-%2")
                   .arg(std::uniform_int_distribution<int>(10, 99)(rng))
                   .arg(std::uniform_int_distribution<int>(100000, 999999)(rng)));
        w.text(r, "p_padd", address);
        w.text(r, "zip2", u8(home.zip));
        w.text(r, "p_task", data::occupationWords().at(percent(rng) % 8));
        if (st.dept % 5 == 0 && st.grade == 3 && percent(rng) < 30) {
            w.text(r, "p_corp", u8(kCorps[percent(rng) % 3][1]));
        }
        // Photos for the first two seats of the first six classes.
        if (st.grade == 1 && st.dept < 2 && st.classLetter.toInt() <= 3) {
            const SchoolClass& k = classes[static_cast<std::size_t>(st.dept * kClassesPerGrade +
                                                                    st.classLetter.toInt() - 1)];
            if (k.students[0] == static_cast<int>(i) || k.students[1] == static_cast<int>(i)) {
                w.check(data::setPhoto(r, portrait(static_cast<int>(i))));
            }
        }
        w.append(per, r);

        // Three transfer students have no register row yet.
        if (i % 1009 == 500) {
            continue;
        }
        Record g = reg.blankRecord();
        const bool left = quitU[i] || (quitL[i] && options.semester == 2);
        w.text(g, "st_no", st.number);
        w.text(g, "st_year", st.entryYear);
        w.text(g, "st_dept", st.deptCode);
        w.text(g, "st_class", st.classLetter);
        w.text(g, "st_neano", QLatin1String(left ? kDemoLeavingStatus : kDemoEnrolledStatus));
        w.text(g, "st_indoc",
               u8("府教字第") + QString::number(text::fullRocYear(st.entryYear.toInt())) +
                   QStringLiteral("%1號").arg(i + 1, 5, 10, QLatin1Char('0')));
        if (left) {
            w.text(g, "st_neadoc",
                   u8("退學字第") + QString::number(options.rocYear) +
                       QStringLiteral("%1號").arg(i + 1, 4, 10, QLatin1Char('0')));
        }
        w.append(reg, g);
    }

    // --- look-up tables ---
    for (const District& d : kDistricts) {
        Record r = t[QStringLiteral("zip")]->blankRecord();
        w.text(r, "zip_no", u8(d.zip));
        w.text(r, "zip_name", u8(d.name));
        w.append(*t[QStringLiteral("zip")], r);
    }
    for (const auto& c : kCounties) {
        Record r = t[QStringLiteral("county")]->blankRecord();
        w.text(r, "ct_no", u8(c[0]));
        w.text(r, "ct_name", u8(c[1]));
        w.append(*t[QStringLiteral("county")], r);
    }
    for (const auto& c : kCorps) {
        Record r = t[QStringLiteral("corp")]->blankRecord();
        w.text(r, "co_no", u8(c[0]));
        w.text(r, "co_name", u8(c[1]));
        w.append(*t[QStringLiteral("corp")], r);
    }

    for (auto& [name, table] : t) {
        w.check(table->flush());
    }
    return w.status();
}

}  // namespace lumhold::demo
