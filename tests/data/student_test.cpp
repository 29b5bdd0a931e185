// The readings of a student row other subsystems rely on, the register's status rule,
// and the photo field that takes pictures only.
#include "data/student.h"
#include "data/catalog.h"
#include "data/register.h"

#include "engine/table.h"
#include "support/big5.h"
#include "text/big5.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

namespace lumhold::data {
namespace {

// A blank row in memory, laid out from the catalog's own definition of `perdata`, so these tests
// need no table on disk and follow the catalog if its fields change.
engine::Record perdataRow() {
    return engine::Record(engine::Layout::of(findTable(u"perdata")->fields));
}

using lumhold::testsupport::big5;

// Encodes a tiny picture in memory. The buffer writes straight into `out` and has to be open
// before the save. A format that Qt cannot write fails the calling test under its name.
QByteArray imageBytes(const char* format) {
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, format)) << format;
    return out;
}

// Only 2 counts as a girl. An unset 0 is neither sex: isGirl is false and the word is empty, so
// "not a girl" must not be read as "boy".
TEST(StudentTest, AGirlIsSexTwo) {
    struct Case {
        double sex;
        bool girl;
        const char* word;
    } const cases[] = {{2, true, "女"}, {1, false, "男"}, {0, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sex);
        engine::Record r = perdataRow();
        ASSERT_TRUE(r.setNumber(u"p_sex", c.sex).ok());
        EXPECT_EQ(isGirl(r.view()), c.girl);
        EXPECT_EQ(sexWord(static_cast<int>(c.sex)), QString::fromUtf8(c.word));
    }
    EXPECT_FALSE(isGirl(perdataRow().view()));  // blank: unset
}

// Address and post code each fall back to the parents' value on their own, not as a pair. With no
// own address but an own code of 30011, the letter gets the parents' address together with 30011,
// not their 30022.
TEST(StudentTest, LetterAddressFallsBackFieldByField) {
    const QString own = QStringLiteral("桐林市中正路1號");
    const QString parents = QStringLiteral("桐林市民生路8巷2號");
    struct Case {
        const char* name;
        QString add, zip1, padd, zip2;
        QString address, postCode;
    } const cases[] = {
        {"both own", own, "30011", parents, "30022", own, "30011"},
        {"no own address", "", "30011", parents, "30022", parents, "30011"},
        {"no own post code", own, "", parents, "30022", own, "30022"},
        {"neither own", "", "", parents, "30022", parents, "30022"},
        {"nothing at all", "", "", "", "", "", ""},
        {"blanks are no address", "   ", "  ", parents, "30022", parents, "30022"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Record r = perdataRow();
        ASSERT_TRUE(r.setText(u"p_add", big5(c.add)).ok());
        ASSERT_TRUE(r.setText(u"zip1", big5(c.zip1)).ok());
        ASSERT_TRUE(r.setText(u"p_padd", big5(c.padd)).ok());
        ASSERT_TRUE(r.setText(u"zip2", big5(c.zip2)).ok());
        const LetterAddress a = letterAddress(r.view());
        // The expected text goes through the same fitting to a byte width in Big5, since the
        // result is compared at its fixed width and not as trimmed text.
        EXPECT_EQ(a.address, text::fitBytes(big5(c.address), kAddressWidth));
        EXPECT_EQ(a.postCode, text::fitBytes(big5(c.postCode), kPostCodeWidth));
    }
}

// Only the first character decides, so a later 女 has no effect: "父女" is not female although it
// ends in one, while "母子" is. An empty relation is not female.
TEST(StudentTest, FemaleGuardianByTheFirstCharacterOfTheRelation) {
    struct Case {
        const char* rela;
        bool female;
    } const cases[] = {
        {"父子", false}, {"母子", true},  {"父女", false}, {"母女", true}, {"叔姪", false},
        {"祖孫", false}, {"兄弟", false}, {"姊妹", true},  {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rela);
        engine::Record r = perdataRow();
        ASSERT_TRUE(r.setText(u"p_rela", big5(QString::fromUtf8(c.rela))).ok());
        EXPECT_EQ(isFemaleGuardian(r.view()), c.female);
    }
    // As many words as there are non-empty cases above; a word added to the list calls for a case
    // here too.
    EXPECT_EQ(relationWords().size(), 8);
}

// The leaving character must come first in the status: with the setting "4", status "41" has left
// but "14" has not. An empty or blank setting matches nobody. Both sides are Big5, where a Chinese
// character takes two bytes, so the first character is not simply the first byte.
TEST(RegisterTest, EnrolledUnlessTheStatusBeginsWithTheLeavingCharacter) {
    const auto layout = engine::Layout::of(findTable(u"studata")->fields);
    struct Case {
        const char* name;
        QString status;
        QString eOut;
        bool enrolled;
    } const cases[] = {
        {"plain status", "1", "4", true},
        {"left", "4", "4", false},
        {"left, two-character status", "41", "4", false},
        {"status with the character second", "14", "4", true},
        {"blank status", "", "4", true},
        {"no setting: nobody has left", "4", "", true},
        {"blank setting", "4", " ", true},
        {"Chinese leaving character", "退", "退", false},
        {"other Chinese status", "休", "退", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Record r(layout);
        ASSERT_TRUE(r.setText(u"st_no", "11A00001").ok());
        ASSERT_TRUE(r.setText(u"st_neano", big5(c.status)).ok());
        const engine::RecordView v = r.view();
        // Given a row, the two functions must be exact opposites. They part only where there is no
        // row: isEnrolled takes a pointer, and null means not enrolled, while a row with a blank
        // status is enrolled.
        EXPECT_EQ(isEnrolled(&v, big5(c.eOut)), c.enrolled);
        EXPECT_EQ(hasLeftSchool(v.field(u"st_neano"), big5(c.eOut)), !c.enrolled);
    }
    EXPECT_FALSE(isEnrolled(nullptr, "4"));  // no register row
}

// A right beginning is not enough. Twenty bytes of a real PNG stop inside its header and are
// refused, and so are bytes that start with "BM" but give an impossible header size.
TEST(PhotoTest, OnlyPicturesAreRecognised) {
    // The length is passed explicitly because the data holds zero bytes, at which a plain C string
    // would end. This header alone, with no image data after it, is enough to be recognised.
    QByteArray gif("GIF89a\x04\x00\x03\x00\x80\x00\x00", 13);
    struct Case {
        const char* name;
        QByteArray bytes;
        PictureFormat format;
    } const cases[] = {
        {"png", imageBytes("PNG"), PictureFormat::Png},
        {"jpeg", imageBytes("JPG"), PictureFormat::Jpeg},
        {"bmp", imageBytes("BMP"), PictureFormat::Bmp},
        {"gif", gif, PictureFormat::Gif},
        {"text", QByteArray("王小明的相片"), PictureFormat::None},
        {"png cut in its header", imageBytes("PNG").left(20), PictureFormat::None},
        {"bmp with a bad header size",
         QByteArray("BM") + QByteArray(12, '\0') + QByteArray("\x07\x00\x00\x00", 4) +
             QByteArray(40, '\0'),
         PictureFormat::None},
        {"empty", QByteArray(), PictureFormat::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pictureFormat(c.bytes), c.format);
    }
}

// Follows a photo from the record through append and update to the memo file, which takes a real
// table on disk. The folder is declared before the table, so the table is destroyed first and the
// folder is removed after it.
TEST(PhotoTest, PhotoIsStoredInTheMemoFileAndRefusedWhenNoPicture) {
    QTemporaryDir dir;
    auto table = engine::Table::create(dir.filePath(QStringLiteral("perdata.dbf")),
                                       findTable(u"perdata")->fields);
    ASSERT_TRUE(table.ok()) << table.status().toString().toStdString();
    const QByteArray png = imageBytes("PNG");

    engine::Record r = (*table)->blankRecord();
    ASSERT_TRUE(r.setText(u"p_no", "11A00001").ok());
    const text::Status refused = setPhoto(r, QByteArray("not a picture"));
    EXPECT_EQ(refused.kind(), text::Status::Kind::InvalidArgument);
    EXPECT_EQ(refused.message(), kNotAPicture);
    EXPECT_TRUE(r.pendingMemos().empty());  // nothing set

    // The same record is used again after the refusal, which shows that a refused photo leaves it
    // fit for use.
    ASSERT_TRUE(setPhoto(r, png).ok());
    auto n = (*table)->append(r);
    ASSERT_TRUE(n.ok());
    auto stored = (*table)->memo(*n, (*table)->fieldIndex(u"pict"));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(*stored, png);

    // Empty bytes clear the photo.
    engine::Record change = (*table)->copyRecord(*n);
    // Empty bytes are accepted here although pictureFormat reports None for them; clearing has to
    // be let through ahead of the picture check.
    ASSERT_TRUE(setPhoto(change, QByteArray()).ok());
    ASSERT_TRUE((*table)->update(*n, change).ok());
    EXPECT_TRUE((*table)->memo(*n, (*table)->fieldIndex(u"pict"))->isEmpty());

    // A table without the field.
    engine::Record other(engine::Layout::of(findTable(u"studata")->fields));
    // The bytes are a valid PNG, so the failure can only come from the missing field.
    EXPECT_FALSE(setPhoto(other, png).ok());
}

}  // namespace
}  // namespace lumhold::data
