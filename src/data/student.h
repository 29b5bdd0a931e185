// Students' personal data (`perdata`): the readings of a row that other subsystems rely
// on (a girl, the letter address and post code with their fall-backs, a female
// guardian), the words of its pick lists, and the photo `pict`, which holds image bytes
// and nothing else.
//
// The functions over rows take the stored Big5 bytes and give bytes back: a letter is
// addressed with the bytes as stored, and only the caller that shows them decodes.
#pragma once

#include "engine/record.h"
#include "text/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace lumhold::data {

inline constexpr int kStudentNameWidth = 10;  // `p_name`, `p_pname`
inline constexpr int kAddressWidth = 60;      // `p_add`, `p_padd`
inline constexpr int kPostCodeWidth = 5;      // `zip1`, `zip2`, `zip_no`

// The students' table and its tag; the post code table and its tag.
namespace perdata {
inline constexpr char kTable[] = "perdata";
inline constexpr char kTagNumber[] = "p_no";  // p_no
}  // namespace perdata
namespace zip {
inline constexpr char kTable[] = "zip";
inline constexpr char kTagName[] = "zip_name";  // zip_name
}  // namespace zip

// The input mask of a student number: two digits, one character turned to a capital,
// five digits.
inline const QString kStudentNumberMask = QStringLiteral("99!99999");

// `p_sex`: 1 男, 2 女, 0 while unset.
inline constexpr int kSexMale = 1;
inline constexpr int kSexFemale = 2;
// "男" for 1, "女" for 2, empty otherwise.
QString sexWord(int pSex);

// A student is a girl when `p_sex` is 2. A row without the field, or with a damaged
// number, is no girl.
bool isGirl(const engine::RecordView& perdataRow);

// Where a letter to the guardian goes: the student's address `p_add`, or the guardian's
// `p_padd` when the student's is blank; the post code `zip1`, or `zip2` when `zip1` is
// blank. The two fall back each on its own, as every letter of the system has them.
// Bytes as stored, at full field width.
struct LetterAddress {
    QByteArray address;
    QByteArray postCode;
};
LetterAddress letterAddress(const engine::RecordView& perdataRow);

// The first character of `p_rela` tells a female guardian: "母" (母子, 母女) and "姊"
// (姊妹).
bool isFemaleGuardian(const engine::RecordView& perdataRow);

// Pick lists of the student data forms.
const QStringList& relationWords();  // `p_rela`: 父子 母子 父女 母女 叔姪 祖孫 兄弟 姊妹
const QStringList& occupationWords();  // `p_task`: 農 工 商 公 軍 教 自由 無
const QStringList& bloodTypes();       // `p_blood`: A B AB O

// --- the photo `pict` ---

// The kinds of picture the photo field takes.
enum class PictureFormat { None, Jpeg, Png, Gif, Bmp };

// The kind of the bytes by their signature and header, None for anything else (also
// for a file cut so short that its header is incomplete).
PictureFormat pictureFormat(QByteArrayView bytes);

// The message of a refused photo.
inline const QString kNotAPicture = QStringLiteral("相片只能存入圖片檔(JPEG、PNG、GIF 或 BMP)");

// Sets the photo of a `perdata` record being built or changed. Empty bytes clear it.
// InvalidArgument with kNotAPicture for bytes that are no picture (nothing is set then),
// or when the record has no `pict` field.
text::Status setPhoto(engine::Record& perdataRecord, QByteArray imageBytes);

}  // namespace lumhold::data
