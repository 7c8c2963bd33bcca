#pragma once
// The database file as it lies on disk when the server starts, before anything is written into it.
//
// In WAL mode SQLite writes every commit into the "-wal" beside the database and copies it into the
// database itself later; after an abrupt stop (kill -9, a power cut) the -wal still holds commits that
// SQLite adds to the database at its next opening, whatever file then lies under the database's name.
// A backup copied over the database after such a stop would be mixed with them, so the start looks at
// the -wal first, on its own and through read-only connections.
#include <cstdint>
#include <string>

namespace servidor::arquivoBanco {

// What a -wal holds, read as SQLite reads it: a header whose checksum holds, then frames whose salts
// match the header's and whose cumulative checksums hold, up to the first that does not; only frames
// up to the last commit count.
struct Wal {
    bool existe = false;
    std::uint32_t tamanhoPagina = 0;   // of the header (0 when the header is not valid)
    std::int64_t quadrosConfirmados = 0;   // frames up to the last commit (0: SQLite adds nothing)
};
Wal leWal(const std::string& caminhoWal);

// Checks a database file before the server opens it for writing, without writing into it or its -wal:
//  - when its -wal holds commits, that the -wal belongs to it (a database in WAL mode with the -wal's
//    page size) and that the two give a sound database (SQLite's integrity check through them);
//  - that it is a database of this system (Esquema::confere).
// Throws ErroBanco with the line that says what is wrong and what to do; a -shm that the check itself
// created is removed again.
void confereAntesDeAbrir(const std::string& caminho);

} // namespace servidor::arquivoBanco
