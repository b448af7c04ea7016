#pragma once
// Copies whole files from one store to another (a folder to a server and back), all
// or nothing: the target is written in one transaction, so it ends either with every
// row of the source or as it was.  The target's tables are made when missing.
// A file that must already exist (the customer table) is copied when the source has it.
#include "platform/files/context.h"
#include "platform/files/filedef.h"

#include <QList>
#include <QString>

namespace dorvel::platform::files {

struct CopyResult {
    bool ok = false;
    QString error;
    QList<QPair<QString, qint64>> rows; // file message name, rows copied
};

// replace: a target that already has rows loses them; without it such a target is refused.
CopyResult copyStore(Context &from, Context &to, const QList<FileDef> &files, bool replace);

// Makes a store's tables (idempotent): a folder's files, a server's schema.
int createStore(Context &ctx, const QList<FileDef> &files, QString *error);

} // namespace dorvel::platform::files
