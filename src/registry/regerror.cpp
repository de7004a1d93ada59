/*
 * Turns registry result codes into words for messages; a hive store's own last error text takes
 * precedence when it is not empty.
 */
#include "registry/regerror.h"

#include "platform/hivestore.h"

namespace hv {

std::string RegErrorText(long code) {
  switch (code) {
    case kERROR_SUCCESS: return "success";
    case kERROR_FILE_NOT_FOUND: return "the key or value does not exist";
    case kERROR_ACCESS_DENIED: return "access is denied";
    case kERROR_INVALID_HANDLE: return "the key is not open";
    case kERROR_LOCK_VIOLATION: return "the registry is in use by a running Wine and cannot be changed now";
    case kERROR_INVALID_PARAMETER: return "invalid name or data";
    case kERROR_MORE_DATA: return "the data is larger than expected";
    case kERROR_NO_MORE_ITEMS: return "no more items";
    case kERROR_BADDB: return "the registry store is damaged or could not be opened";
    case kERROR_KEY_DELETED: return "the key has been deleted";
    // A code without a phrase keeps its number, so code 5000 gives "error 5000".
    default: return "error " + std::to_string(code);
  }
}

std::string RegFailureText(const RegistryBackend& registry, long code) {
  // Only a THiveStore carries its own failure text; other backends fall back to RegErrorText.
  if (const auto* store = dynamic_cast<const THiveStore*>(&registry); store && !store->LastError().empty())
    return store->LastError();
  return RegErrorText(code);
}

}  // namespace hv
