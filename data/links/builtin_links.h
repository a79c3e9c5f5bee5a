#pragma once
// The links built into the program (GBK texts).
#include <span>
#include <string_view>

namespace data {

// The eight texts of the link strip, each "caption,url": seven web pages
// and one chat contact link, in the order they scroll by.
std::span<const std::string_view> TickerLinkTexts();

// The microblog page the contact link of the main window opens.
std::string_view ContactLinkUrl();

}  // namespace data
