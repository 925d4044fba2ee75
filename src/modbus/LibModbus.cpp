#include "modbus/LibModbus.h"

#include "common/Exception.h"
#include "common/SystemErrorText.h"

namespace tarnix {

LibModbus::LibModbus(const std::string& folder)
    : path_(folder + FileName),
      // Its own dependencies are searched beside it first, then in the system's
      // folders; the full path keeps any other libmodbus.dll out.
      module_(LoadLibraryExA(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
    if (!module_) {
        throw Exception("Modbus TCP is off: " + path_ + " cannot be loaded, " +
                        ErrorCodeText(GetLastError()));
    }
    Find(newTcp, "modbus_new_tcp");
    Find(setSocket, "modbus_set_socket");
    Find(setByteTimeout, "modbus_set_byte_timeout");
    Find(setIndicationTimeout, "modbus_set_indication_timeout");
    Find(headerLength, "modbus_get_header_length");
    Find(receive, "modbus_receive");
    Find(reply, "modbus_reply");
    Find(replyException, "modbus_reply_exception");
    Find(free, "modbus_free");
}

template <class Function>
void LibModbus::Find(Function& function, const char* name) {
    function =
        reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_.Get(), name)));
    if (function == nullptr) {
        throw Exception("Modbus TCP is off: " + path_ + " has no " + name +
                        " (a libmodbus older than 3.1.5, or another library of that name).");
    }
}

}  // namespace tarnix
