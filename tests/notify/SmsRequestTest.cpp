// The SMS gateway request: the text and the receivers as the gateway reads them.
#include "notify/SmsRequest.h"

#include <gtest/gtest.h>

namespace {

TEST(SmsRequestUrl, HeadBodyAndReceiversAsTheGatewayReadsThem)
{
    EXPECT_EQ(SmsRequestUrl("http://gw/send.php", "ROZ Error Notify : Site 1", {"disk full"}, {"+49 170 1", "0171"}),
              "http://gw/send.php?M=ROZ+Error+Notify+%3A+Site+1%0D%0Adisk+full%0D%0A&R=%2B49+170+1%0D%0A0171");
    EXPECT_EQ(SmsRequestUrl("u", "h", {"a", "b"}, {"1"}), "u?M=h%0D%0Aa%0D%0Ab%0D%0A&R=1");
}

TEST(SmsRequestUrl, NoReceiversNoRequest)
{
    EXPECT_TRUE(SmsRequestUrl("http://gw/send.php", "h", {"x"}, {}).isEmpty());
    EXPECT_TRUE(SmsRequestUrl("http://gw/send.php", "h", {"x"}, {""}).isEmpty());
}

} // namespace
