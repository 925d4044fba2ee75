// Sets the decimal symbol of the user's regional settings for the programs the
// test starts, and puts the old one back afterwards: the settings belong to
// the whole Wine prefix, which the other tests share.
#pragma once

#include <string>

namespace tarnix::test {

class UserDecimalSymbol {
public:
    explicit UserDecimalSymbol(const std::string& symbol);
    ~UserDecimalSymbol();
    UserDecimalSymbol(const UserDecimalSymbol&) = delete;
    UserDecimalSymbol& operator=(const UserDecimalSymbol&) = delete;

private:
    bool hadValue_ = false;
    std::string oldValue_;
};

}  // namespace tarnix::test
