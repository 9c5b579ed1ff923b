// A small HTTP server on 127.0.0.1 and a free port, written for the tests:
// it answers every request with one page and counts the requests per path.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TLoopbackServer {
public:
    TLoopbackServer(int status, std::string body);
    ~TLoopbackServer();

    std::string Url(const std::string& path) const;
    int Requests(const std::string& path) const;

    // While held, requests are counted but not answered.
    void Hold();
    void Release();

    // A loopback port on which nothing listens, for the rest of the program.
    static int ClosedPort();

private:
    void Serve();
    void Answer(int connection);

    const int Status;
    const std::string Body;
    int Listener = -1;
    int Port = 0;
    mutable std::mutex Lock;
    std::condition_variable Released;
    bool Held = false;
    std::map<std::string, int> Counts;
    std::vector<int> Connections;  // closed when the server ends
    std::vector<std::thread> Workers;
    std::thread Acceptor;
};
