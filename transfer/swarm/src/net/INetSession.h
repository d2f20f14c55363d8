#pragma once

#include "os/CString.h"

// A transfer thread reads a block from a source through a session, whatever kind the source is.
class INetSession {
public:
    virtual ~INetSession() = default;
    // Bytes placed at the start of the buffer; 0 at the end of the data; -1 on failure.
    virtual int Read(const CString& fileMD5, unsigned char* buffer, int bufferSize, long long position, int length,
                     bool keepConnection) = 0;
    // Bytes per second.
    virtual int TestSpeed() = 0;
    // The last failed read reached no server at all (nothing was asked of it).
    virtual bool Unreachable() const { return false; }
    // The last failed read was answered, but wrongly (a peer that claimed data it did not give).
    virtual bool AnsweredWrongly() const { return false; }
};
