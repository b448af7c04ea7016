#pragma once
// A relation manager: a parent file and the child files linked to it by a field.
// deleteCascade() removes the parent row last read and every child row whose link
// field equals the parent's (case-insensitive where the link is a text key), all in
// one transaction: when any part fails, nothing is removed.
#include "platform/files/filecore.h"

#include <QList>
#include <QString>

namespace dorvel::platform::files {

class Relation {
  public:
    struct Child {
        FileCore *file;
        QString childField;  // the child's link field
        QString parentField; // the parent's field it equals
    };

    explicit Relation(FileCore &parent) : m_parent(parent) {}
    void addChild(FileCore &child, const QString &childField, const QString &parentField)
    {
        m_children.append({&child, childField, parentField});
    }

    // Opens the parent and every child (a child opened through its relation also opens the parent).
    [[nodiscard]] int open();
    // Deletes the parent row last read (whose field values are `parentBuffer`) with its children.
    [[nodiscard]] int deleteCascade(const Values &parentBuffer, bool showError = true);

    int errorCode() const { return m_errorCode; }
    QString errorText() const { return m_errorText; }

  private:
    FileCore &m_parent;
    QList<Child> m_children;
    int m_errorCode = 0;
    QString m_errorText;
};

} // namespace dorvel::platform::files
