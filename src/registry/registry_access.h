#pragma once
// The registry this process works on. Every TNTRegistry made without an
// explicit backend uses the current one, which is the hive store in
// DefaultRegistryFolder() until something else is chosen.
//
// The store is opened on first use. When that fails the registry stays
// usable but empty and refuses every call (kERROR_BADDB), and
// RegistryOpenError() tells why: nothing crashes, every open just fails.
// Programs call OpenDefaultRegistry() or UseRegistryFolder() at start-up to
// report such a failure clearly.
//
// The backend itself serves one thread at a time (the interface thread);
// only the choice of it is guarded here.
#include <memory>
#include <string>

#include "platform/regbackend.h"

namespace hv {

// The current registry (opening the default store when none is chosen yet).
RegistryBackend& Registry();
// The same, shared: a registry object keeps its backend alive while it holds
// handles, even if the current one is replaced meanwhile.
std::shared_ptr<RegistryBackend> SharedRegistry();

// Opens the default store now unless a registry is already chosen. False
// with *error naming the folder or file and the reason.
bool OpenDefaultRegistry(std::string* error);

// Opens the store in folder and makes it current. On failure the current
// registry is left as it was.
bool UseRegistryFolder(const std::string& folder, std::string* error);

// The same for a store that must already be there: a folder that does not
// exist is refused with "no registry store at FOLDER" rather than made into
// a new, empty store that would answer every question with "not found".
bool UseExistingRegistryFolder(const std::string& folder, std::string* error);

// Makes backend current. folder is where it keeps its files, if it is a
// store on disk (OpenInRegedit looks there for a Wine prefix).
void SetRegistryBackend(std::shared_ptr<RegistryBackend> backend, std::string folder = {});

// Forgets the current registry: the next use opens the default store again.
void ResetRegistryBackend();

// The folder of the current store; empty when it has none or none is open.
std::string RegistryFolder();

// Why the default store could not be opened; empty when it could.
std::string RegistryOpenError();

}  // namespace hv
