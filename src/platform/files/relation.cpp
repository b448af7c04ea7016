#include "platform/files/relation.h"

#include "platform/errors.h"
#include "platform/files/context.h"
#include "platform/files/errors.h"

namespace dorvel::platform::files {

int Relation::open()
{
    if (const int rc = m_parent.open())
        return m_errorCode = rc;
    for (const Child &c : m_children)
        if (const int rc = c.file->open())
            return m_errorCode = rc;
    return m_errorCode = NoError;
}

int Relation::deleteCascade(const Values &parentBuffer, bool showError)
{
    if (const int rc = open()) {
        m_errorText = m_parent.errorText();
        return rc;
    }
    Context &ctx = m_parent.context();
    auto failWith = [&](int code, const QString &text) {
        m_errorCode = code;
        m_errorText = text;
        if (showError)
            ErrorManager::instance().message(text);
        return code;
    };
    if (!ctx.beginBatch())
        return failWith(FileIsLocked, QStringLiteral("Error (%1) al borrar en %2: %3")
                                          .arg(errorDescription(FileIsLocked),
                                               m_parent.definition().messageName, ctx.lastError()));
    for (const Child &c : m_children) {
        const int idx = m_parent.definition().fieldIndex(c.parentField);
        if (const int rc = c.file->removeWhere(c.childField, parentBuffer.value(idx))) {
            const QString text = c.file->errorText();
            ctx.rollbackBatch();
            return failWith(rc, text);
        }
    }
    if (const int rc = m_parent.remove(false)) {
        const QString text = m_parent.errorText();
        ctx.rollbackBatch();
        return failWith(rc, text);
    }
    if (!ctx.commitBatch())
        return failWith(FileSystemError, QStringLiteral("Error al borrar en %1: %2")
                                             .arg(m_parent.definition().messageName, ctx.lastError()));
    m_errorCode = NoError;
    m_errorText.clear();
    return NoError;
}

} // namespace dorvel::platform::files
