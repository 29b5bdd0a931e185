// The program's one error value. Every layer reports failures as a Status (a kind a
// caller can branch on and a message a person can read, naming the file or the text
// at fault) or as a Result<T> that holds either a value or such a Status. Nothing
// throws across the event loop.
//
//     Result<QDate> d = parseDate(u"89/02/30");
//     if (!d) {
//         showStop(d.status().message());
//         return;
//     }
//     use(*d);
//
// A failure is passed up with one of the two macros at the end of this file:
//
//     LUMHOLD_TRY(table.update(n, rec));                       // a Status or a Result
//     LUMHOLD_TRY_ASSIGN(Cursor* c, data::use(ws, def, tag));  // keep the value, or return
#pragma once

#include <QString>
#include <QtGlobal>

#include <type_traits>
#include <utility>
#include <variant>

namespace lumhold::text {

class [[nodiscard]] Status {
  public:
    enum class Kind {
        Ok,
        NotFound,         // a file, record, drive or entry that is not there
        Corruption,       // stored data that is damaged or malformed
        IOError,          // the operating system refused a read, write or rename
        Locked,           // a lock is held by someone else
        InvalidArgument,  // input (typed or passed) that cannot be used
        Unsupported,      // a form or feature this program does not handle
        Exists,           // something to be created is already there
        Busy,             // the resource is in use (e.g. open elsewhere)
    };

    // A success.
    Status() = default;
    // A failure of the given kind; kind Ok with a message is still a success.
    Status(Kind kind, QString message) : kind_(kind), message_(std::move(message)) {}

    static Status notFound(QString m) { return {Kind::NotFound, std::move(m)}; }
    static Status corruption(QString m) { return {Kind::Corruption, std::move(m)}; }
    static Status ioError(QString m) { return {Kind::IOError, std::move(m)}; }
    static Status locked(QString m) { return {Kind::Locked, std::move(m)}; }
    static Status invalidArgument(QString m) { return {Kind::InvalidArgument, std::move(m)}; }
    static Status unsupported(QString m) { return {Kind::Unsupported, std::move(m)}; }
    static Status exists(QString m) { return {Kind::Exists, std::move(m)}; }
    static Status busy(QString m) { return {Kind::Busy, std::move(m)}; }

    bool ok() const { return kind_ == Kind::Ok; }
    Kind kind() const { return kind_; }
    // The message for a person; empty for a success.
    const QString& message() const { return message_; }
    // "NotFound: message", for logs and test output.
    QString toString() const;

    static const char* kindName(Kind kind);

  private:
    Kind kind_ = Kind::Ok;
    QString message_;
};

// A value of type T, or the Status saying why there is none.
template <typename T>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<std::remove_cvref_t<T>, Status>,
                  "use Status itself for an operation without a value");

  public:
    Result(T value) : v_(std::move(value)) {}
    // A failure. Passing a success Status is a programming error; it is kept as an
    // InvalidArgument failure rather than inventing a value.
    Result(Status status) : v_(std::move(status)) {
        Q_ASSERT(!std::get<Status>(v_).ok());
        if (std::get<Status>(v_).ok()) {
            v_ = Status::invalidArgument(QStringLiteral("no value"));
        }
    }

    bool ok() const { return std::holds_alternative<T>(v_); }
    explicit operator bool() const { return ok(); }

    // The value. Calling these on a failure is a programming error and ends the
    // program with the failure's message.
    T& value() & { return *checked(); }
    const T& value() const& { return *checked(); }
    T&& value() && { return std::move(*checked()); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return checked(); }
    const T* operator->() const { return checked(); }

    // The value, or the fallback on a failure.
    T valueOr(T fallback) const& { return ok() ? std::get<T>(v_) : std::move(fallback); }

    // The failure; a success Status when a value is held.
    Status status() const { return ok() ? Status() : std::get<Status>(v_); }

  private:
    T* checked() const {
        if (!ok()) {
            qFatal("Result::value() on a failure: %s", qPrintable(std::get<Status>(v_).toString()));
        }
        return const_cast<T*>(std::get_if<T>(&v_));
    }

    std::variant<T, Status> v_;
};

namespace detail {
// The failure of either kind of value, for LUMHOLD_TRY.
inline const Status& statusOf(const Status& s) {
    return s;
}
template <typename T>
Status statusOf(const Result<T>& r) {
    return r.status();
}
}  // namespace detail

}  // namespace lumhold::text

// Returns the failure from the calling function (which returns a Status or any Result)
// when the Status or Result expression failed; a value the Result holds is dropped.
#define LUMHOLD_TRY(expr)                                                               \
    do {                                                                                \
        ::lumhold::text::Status lumhold_s_ = ::lumhold::text::detail::statusOf((expr)); \
        if (!lumhold_s_.ok())                                                           \
            return lumhold_s_;                                                          \
    } while (0)

// Assign or return: evaluates the Result expression once; on a failure returns it from
// the calling function, otherwise moves its value into `lhs`, which may declare a
// variable (`LUMHOLD_TRY_ASSIGN(Cursor* c, open())`) or name one (`LUMHOLD_TRY_ASSIGN(n,
// count())`). It is a statement of its own, not an expression.
#define LUMHOLD_TRY_ASSIGN(lhs, expr) \
    LUMHOLD_TRY_ASSIGN_IMPL_(LUMHOLD_TRY_CONCAT_(lumhold_r_, __LINE__), lhs, expr)
#define LUMHOLD_TRY_ASSIGN_IMPL_(tmp, lhs, expr) \
    auto tmp = (expr);                           \
    if (!tmp.ok())                               \
        return tmp.status();                     \
    lhs = std::move(tmp).value()
#define LUMHOLD_TRY_CONCAT_(a, b) LUMHOLD_TRY_CONCAT_INNER_(a, b)
#define LUMHOLD_TRY_CONCAT_INNER_(a, b) a##b
