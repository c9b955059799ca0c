#pragma once

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <string>

#include <vector>

class QPDF;

namespace covenly {

// The structure elements of a tagged document in the order of a pre-order walk from the root: the
// order in which they were opened. Empty for a document without a structure tree.
std::vector<QPDFObjectHandle> structureElements(QPDF& pdf);

// The kids of an element (or of the root) as a list, whatever form its /K has.
std::vector<QPDFObjectHandle> kidsOf(QPDFObjectHandle element);

// The page's content streams, one after the other.
std::string pageContent(QPDFPageObjectHelper page);

// Writes the root's /ParentTree again from the tree itself: for each page the element of each of its
// marked-content ids, for each annotation in the tree its element. A page or an annotation without a
// key gets the next free one.
void rebuildParentTree(QPDF& pdf);

} // namespace covenly
