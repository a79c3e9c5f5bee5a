#include "data/links/builtin_links.h"

namespace data {
namespace {

// A caption must fit the strip's 245 pixels in its 12-pixel font, and no
// field may hold a comma: the texts are split at every one.
constexpr std::string_view kTickerLinks[] = {
    "TarnwickVelmora 最新版本下载,https://tarnwick.example.org/download",
    "无时装补丁的使用说明,https://tarnwick.example.org/guide",
    "十二个职业的补丁模板一览,https://tarnwick.example.org/templates",
    "时装Img的制作入门,https://tarnwick.example.org/img-basics",
    "常见问题与解答,https://tarnwick.example.org/faq",
    "版本更新日志,https://tarnwick.example.org/changes",
    "问题反馈与建议,https://tarnwick.example.org/feedback",
    "加Tarnwick为聊天好友,xmpp:tarnwick@chat.example.org?roster",
};

}  // namespace

std::span<const std::string_view> TickerLinkTexts() { return kTickerLinks; }

std::string_view ContactLinkUrl() { return "https://social.example.org/@tarnwick"; }

}  // namespace data
