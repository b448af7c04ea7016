#pragma once
// Where the program's layout store is: the URL given with --store, else the server
// named in the settings file ([Almacen] Servidor=), else the data folder.
#include <QString>

namespace dorvel::platform {

QString storeLocation();
// Set from the command line's --store; empty leaves the choice to the settings.
void setStoreLocation(const QString &location);

} // namespace dorvel::platform
