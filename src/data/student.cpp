/*
 * Reads derived facts from a student's stored row, supplies the fixed word lists, and decides
 * which bytes may become a photo. The row functions find fields by name and compare or copy raw
 * Big5 bytes without decoding them. setPhoto puts non-empty bytes through pictureFormat before it
 * touches the record, so refused bytes leave it unchanged.
 */
#include "data/student.h"

#include "text/big5.h"

#include <array>
#include <cstdint>

namespace lumhold::data {

namespace {

bool blank(QByteArrayView bytes) {
    return text::trimBlankBytes(bytes).isEmpty();
}

// Reads four bytes, lowest first: 28 00 00 00 gives 40. Each goes through unsigned char, as a
// plain char of 80 or above could be negative and spoil the higher bits. The caller makes sure
// that at + 3 lies inside the bytes.
std::uint32_t le32(QByteArrayView b, qsizetype at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Signatures and the shortest complete header of each kind.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype kPngHeaderEnd = 8 + 8 + 13;  // signature, IHDR length and type, IHDR data
constexpr qsizetype kGifHeaderEnd = 6 + 7;       // signature and version, screen descriptor
constexpr qsizetype kBmpFileHeader = 14;
constexpr std::array<std::uint32_t, 6> kBmpInfoSizes = {12, 40, 52, 56, 108, 124};

}  // namespace

QString sexWord(int pSex) {
    switch (pSex) {
        case kSexMale:
            return QStringLiteral("男");
        case kSexFemale:
            return QStringLiteral("女");
        default:
            return {};
    }
}

bool isGirl(const engine::RecordView& row) {
    const int i = row.layout().indexOf(u"p_sex");
    if (i < 0) {
        return false;
    }
    // The result is asked for success before its value is taken, so a damaged number ends as
    // false.
    const text::Result<double> sex = row.number(i);
    return sex.ok() && *sex == kSexFemale;
}

LetterAddress letterAddress(const engine::RecordView& row) {
    const QByteArrayView own = row.field(u"p_add");
    const QByteArrayView ownZip = row.field(u"zip1");
    LetterAddress a;
    // Address and post code are chosen separately: a blank p_add beside a filled zip1 gives p_padd
    // together with zip1.
    a.address = (blank(own) ? row.field(u"p_padd") : own).toByteArray();
    a.postCode = (blank(ownZip) ? row.field(u"zip2") : ownZip).toByteArray();
    return a;
}

bool isFemaleGuardian(const engine::RecordView& row) {
    const QByteArrayView rela = row.field(u"p_rela");
    // Big5 of 母 (A5 C0) and 姊 (A9 6E).
    return rela.startsWith(QByteArrayView("\xA5\xC0")) ||
           rela.startsWith(QByteArrayView("\xA9\x6E"));
}

const QStringList& relationWords() {
    // Built at the first call and kept, so the returned reference stays good for the rest of the
    // run.
    static const QStringList words = {
        QStringLiteral("父子"), QStringLiteral("母子"), QStringLiteral("父女"),
        QStringLiteral("母女"), QStringLiteral("叔姪"), QStringLiteral("祖孫"),
        QStringLiteral("兄弟"), QStringLiteral("姊妹"),
    };
    return words;
}

const QStringList& occupationWords() {
    static const QStringList words = {
        QStringLiteral("農"), QStringLiteral("工"), QStringLiteral("商"),   QStringLiteral("公"),
        QStringLiteral("軍"), QStringLiteral("教"), QStringLiteral("自由"), QStringLiteral("無"),
    };
    return words;
}

const QStringList& bloodTypes() {
    static const QStringList types = {QStringLiteral("A"), QStringLiteral("B"),
                                      QStringLiteral("AB"), QStringLiteral("O")};
    return types;
}

PictureFormat pictureFormat(QByteArrayView b) {
    if (b.size() >= 4 && b.startsWith(QByteArrayView("\xFF\xD8\xFF"))) {
        return PictureFormat::Jpeg;
    }
    // The length test comes first and keeps sliced(12, 4) in range; those four bytes follow the
    // signature and the chunk length. The 8 leaves out the literal's closing zero byte.
    if (b.size() >= kPngHeaderEnd && b.startsWith(QByteArrayView(kPngSignature, 8)) &&
        b.sliced(12, 4) == QByteArrayView("IHDR")) {
        return PictureFormat::Png;
    }
    if (b.size() >= kGifHeaderEnd &&
        (b.startsWith(QByteArrayView("GIF87a")) || b.startsWith(QByteArrayView("GIF89a")))) {
        return PictureFormat::Gif;
    }
    // At least 26 bytes are asked for here, so the four bytes read at 14 exist.
    if (b.size() >= kBmpFileHeader + 12 && b.startsWith(QByteArrayView("BM"))) {
        const std::uint32_t info = le32(b, kBmpFileHeader);
        for (std::uint32_t size : kBmpInfoSizes) {
            // The header must also be there in full: a stated size of 40 needs 14 + 40 = 54 bytes.
            if (info == size && b.size() >= kBmpFileHeader + static_cast<qsizetype>(size)) {
                return PictureFormat::Bmp;
            }
        }
    }
    return PictureFormat::None;
}

text::Status setPhoto(engine::Record& record, QByteArray imageBytes) {
    const text::Result<int> field = record.indexOf(u"pict");
    if (!field) {
        return field.status();
    }
    // Empty bytes skip the check, because they are the way to clear the photo.
    if (!imageBytes.isEmpty() && pictureFormat(imageBytes) == PictureFormat::None) {
        return text::Status::invalidArgument(kNotAPicture);
    }
    return record.setMemo(*field, std::move(imageBytes));
}

}  // namespace lumhold::data
