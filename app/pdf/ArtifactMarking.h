#pragma once

#include "pdf/PdfFinishing.h"

#include <string>

namespace covenly {

// The page content `content` with everything drawn outside the structure's marked-content sequences (those
// with an MCID) enclosed as an artifact (/Artifact BMC ... EMC). Each artifact holds only operators between
// which no graphics state is saved or restored and no text object begins or ends, so the stream stays well
// nested.
std::string markedAsArtifacts(const std::string& content);

// Marks the content of every page that lies outside the structure as artifacts.
PdfFinishingStep artifactMarking();

} // namespace covenly
