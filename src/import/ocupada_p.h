#pragma once
// Looking up a unique key before an insert that it would refuse.
//
// The import stores many rows that an earlier run stored already; asking the key
// first answers with one indexed read, where a refused insert costs the file layer
// a search for the key that refused it.  The lookup reads into a copy, so the
// record buffer stays as the caller filled it.
#include "import/procesotxa.h"
#include "platform/files/errors.h"

namespace dorvel::import {

// NoError when a row with the buffer's values of `clave` exists, RecordNotFound when
// none does, another code when the store could not be read.
template <class F> int OCUPADA(F &archivo, int clave)
{
    const auto copia = archivo.rec;
    const int rc = archivo.fetch(clave);
    archivo.rec = copia;
    return rc;
}

template <class F> bool PROCESOTXA::YAESTA(F &archivo, int clave)
{
    if (!LOC.PREVIO)
        return false; // a first import: the insert itself finds the rare duplicate
    const int rc = OCUPADA(archivo, clave);
    if (rc == platform::files::NoError) {
        ++m_resumen.existentes;
        return true;
    }
    if (rc != platform::files::RecordNotFound) {
        RECHAZADO(rc, archivo.errorText());
        return true;
    }
    return false;
}

} // namespace dorvel::import
