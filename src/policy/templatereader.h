#pragma once
// Reading .admx and .adml documents into the template model.
#include <string>

#include "policy/policymodel.h"
#include "policy/xmlsource.h"

namespace hv::policy {

// False with *error naming the file and line when the document is no policy
// definitions file. A fault of one policy stays in that policy's fault.
bool ReadAdmx(const TXmlSource& source, TAdmx& admx, std::string* error);

// False with *error when the document is no policy resources file.
bool ReadAdml(const TXmlSource& source, TAdml& adml, std::string* error);

}  // namespace hv::policy
