// `sirno` over the table engine.
#include "shell/sirno.h"

namespace lumhold::shell {

text::Result<std::unique_ptr<Accounts>> openSirno(const QString& dataFolder, bool create) {
    (void)create;
    return text::Status::unsupported(
        QStringLiteral("%1/sirno.dbf: the table engine is not part of this build yet")
            .arg(dataFolder));
}

}  // namespace lumhold::shell
