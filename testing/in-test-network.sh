#!/bin/sh
# Runs a test program in a network and mount namespace of its own, where
# the loopback device also holds 198.51.100.7, a documentation address that
# stands for a public server (www.marvolt.test in the namespace's hosts
# file), and an address of each kind a page from the public network must
# not reach: private (10.0.0.7, fd00::7), shared (100.64.0.7) and
# link-local (169.254.0.7), besides the loopback addresses; the hosts file
# also names loopback and private addresses (router.marvolt.test,
# nas.marvolt.test).  Nothing leaves the machine.  TestNetwork.h tells the
# program what it has.  Without root, or where namespaces cannot be made,
# the program runs as it is and the tests that need the namespace skip.
#
#   in-test-network.sh PROGRAM [ARGUMENT...]
set -eu

if [ "${MARVOLT_TEST_NETWORK:-}" != inside ]; then
    if [ "$(id -u)" = 0 ] && unshare --net --mount true 2>/dev/null; then
        MARVOLT_TEST_NETWORK=inside exec unshare --net --mount "$0" "$@"
    fi
    exec "$@"
fi

ip link set lo up
for address in 198.51.100.7 10.0.0.7 100.64.0.7 169.254.0.7; do
    ip addr add "$address/32" dev lo
done
ip -6 addr add fd00::7/128 dev lo 2>/dev/null || true
hosts=$(mktemp)
cat > "$hosts" <<HOSTS
127.0.0.1 localhost
::1 localhost
198.51.100.7 www.marvolt.test
127.0.0.1 router.marvolt.test
10.0.0.7 nas.marvolt.test
HOSTS
# The bind keeps the file after its name has gone.
mount --bind "$hosts" /etc/hosts
rm "$hosts"
# The X servers the program starts keep their sockets in a folder of the
# namespace's own.  The sandboxed web process reaches its display through
# the socket's file (the abstract socket belongs to this network
# namespace), and an X server started elsewhere, which cannot tell this
# one's display number is taken, would replace that file.
mkdir -p /tmp/.X11-unix
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
export MARVOLT_TEST_PUBLIC_ADDRESS=198.51.100.7 MARVOLT_TEST_PUBLIC_HOST=www.marvolt.test \
    MARVOLT_TEST_PRIVATE_ADDRESS=10.0.0.7 MARVOLT_TEST_PRIVATE_HOST=nas.marvolt.test
exec "$@"
