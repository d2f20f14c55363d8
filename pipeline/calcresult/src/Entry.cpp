// The library's entry; the director comes with its members.
