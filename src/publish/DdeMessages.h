// The DDE messages a server posts and receives, and who frees what they carry.
//
// The protocol treats a message's memory block as shared: after a successful
// post it is the receiver's, and the poster's again should the receiver refuse
// it; an atom in a message is deleted by whoever ends its journey. Wine passes
// a posted block as a copy instead and leaves the original with the poster,
// who alone can free it; and every block that arrives is the receiver's own
// copy, to be freed once used, whoever the protocol names. These functions
// keep both rules, so a server built on them keeps nothing it was sent and
// nothing it sent.
#pragma once

#include <windows.h>

#include <dde.h>

#include <string_view>

namespace tarnix {

// The bit of a WM_DDE_ACK's status that says the message was taken.
constexpr WORD DdeAckTaken = 0x8000;

// True where posted DDE memory travels as a copy (under Wine).
bool PostedDdeMemoryIsCopied();

// A DDEDATA block holding bytes in format, which the client frees (fRelease);
// a response to a request, or an update, which asks for an acknowledgement
// when ackRequested. Null when memory is short.
HGLOBAL MakeDdeData(UINT format, std::string_view bytes, bool response, bool ackRequested);

// Posts WM_DDE_DATA with data (null for a warm link's notice) and the item's
// atom from server to client. Returns 0, or the error of a failed post, after
// which data, atom and the packed parameter are freed.
DWORD PostDdeData(HWND client, HWND server, HGLOBAL data, ATOM item);

// Posts a positive or negative WM_DDE_ACK answering a message about the item's
// atom, which the partner deletes. Returns 0 or the error; on an error the atom
// is deleted here.
DWORD PostDdeAck(HWND to, HWND from, bool positive, ATOM item);

// Refuses a WM_DDE_EXECUTE: a negative WM_DDE_ACK handing its commands back.
DWORD RefuseDdeExecute(HWND client, HWND server, HGLOBAL commands);

// Ends a conversation from this side, or answers the partner's ending.
DWORD PostDdeTerminate(HWND to, HWND from);

// Frees a block that arrived in a message once it is used: always where blocks
// arrive as copies, else when the protocol gives it to the receiver.
void ReleaseReceivedBlock(HGLOBAL block, bool receiverFreesIt);

// What a window does with a DDE message it does not act on (one from a window
// that is not its partner, or one a server never expects): frees its packed
// parameter and deletes its atom, and frees its block where the block is the
// receiver's own.
void DiscardDdeMessage(UINT message, LPARAM lParam);

// The two halves of a packed parameter; the parameter is freed.
void UnpackAndFreeDdeParam(UINT message, LPARAM lParam, UINT_PTR& low, UINT_PTR& high);

}  // namespace tarnix
