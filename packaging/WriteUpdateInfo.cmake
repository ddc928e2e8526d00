# Writes the update folder's version file: the version, and the size and
# SHA-256 of the update file, which tavdown checks before it starts it.
file(SIZE "${UPDATE_FILE}" size)
file(SHA256 "${UPDATE_FILE}" sha256)
file(WRITE "${OUT}" "[Info]\r\nver=${VERSION}\r\nsize=${size}\r\nsha256=${sha256}\r\n")
