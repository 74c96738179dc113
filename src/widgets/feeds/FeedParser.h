// RSS 2.0, RSS 1.0 (RDF) and Atom documents into feed items, through the
// MSXML 6 DOM with namespace-free XPath selections.
#pragma once

#include "widgets/feeds/FeedItem.h"

#include <oaidl.h>

#include <string>

struct IXMLDOMNode;

namespace korv {

// bytes: the document as fetched, in the encoding it declares or marks.
// maxItems below 1 counts as 1; itemTotal still counts every entry.
bool ParseFeedXml(const std::string& bytes, int maxItems, FeedResult& result, std::wstring* error);
// The text of the first node the expression selects below node; empty when
// there is none.
std::wstring SelectNodeText(IXMLDOMNode* node, const wchar_t* xpath);
// Takes ownership of the BSTR and frees it.
std::wstring BstrToString(BSTR text);

}  // namespace korv
