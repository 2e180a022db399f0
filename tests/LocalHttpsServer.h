#pragma once
#include "TestSupport.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A self-signed certificate for 127.0.0.1 only (not "localhost"), made fresh for each test: no system store
// trusts it, so a client that verifies certificates refuses it unless told to trust this one file.
class TestCertificate {
public:
    explicit TestCertificate(const std::filesystem::path& folder)
        : certificate(folder / "test-cert.pem"), key(folder / "test-key.pem") {
        EVP_PKEY* pkey = EVP_EC_gen("P-256");
        X509* x509 = X509_new();
        if (!pkey || !x509) throw std::runtime_error("cannot make a test key");
        X509_set_version(x509, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
        X509_gmtime_adj(X509_getm_notBefore(x509), -60);
        X509_gmtime_adj(X509_getm_notAfter(x509), 24 * 3600);
        X509_set_pubkey(x509, pkey);
        X509_NAME* name = X509_get_subject_name(x509);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(x509, name);
        AddExtension(x509, NID_subject_alt_name, "IP:127.0.0.1");
        AddExtension(x509, NID_basic_constraints, "critical,CA:TRUE");
        X509_sign(x509, pkey, EVP_sha256());
        Write(certificate, [&](FILE* file) { return PEM_write_X509(file, x509); });
        Write(key, [&](FILE* file) { return PEM_write_PrivateKey(file, pkey, nullptr, nullptr, 0, nullptr, nullptr); });
        X509_free(x509);
        EVP_PKEY_free(pkey);
    }

    std::filesystem::path certificate;
    std::filesystem::path key;

private:
    static void AddExtension(X509* x509, int nid, const char* value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, x509, x509, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(x509, extension, -1);
        X509_EXTENSION_free(extension);
    }
    template <typename WriteFn>
    static void Write(const std::filesystem::path& path, WriteFn write) {
        FILE* file = std::fopen(path.c_str(), "w");
        if (!file || !write(file)) throw std::runtime_error("cannot write " + path.string());
        std::fclose(file);
    }
};

// Holds a server's answer until the test opens it, so a test can let engine time pass while the
// request is in flight without sleeping.
class Gate {
public:
    void Open() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return open; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
};

// An HTTPS server on 127.0.0.1 and a free port, presenting a TestCertificate. Tests add their
// routes to `server` before Start().
class LocalHttpsServer {
public:
    LocalHttpsServer() : certificate(folder.Path()), server(certificate.certificate.c_str(), certificate.key.c_str()) {}
    ~LocalHttpsServer() {
        // A test that failed half-way may leave a held answer: let it go so the server can stop.
        for (auto& gate : gates) gate->Open();
        server.stop();
        if (thread.joinable()) thread.join();
    }

    void Start() {
        port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) throw std::runtime_error("cannot bind the test server");
        // The socket already listens; connections wait in its backlog until the loop accepts them.
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() before the loop runs would be lost, and the destructor would wait for ever.
        while (!server.is_running()) std::this_thread::yield();
    }
    // A gate that lives as long as the server.
    Gate& NewGate() { return *gates.emplace_back(std::make_unique<Gate>()); }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port) + path; }
    const std::filesystem::path& Certificate() const { return certificate.certificate; }

    TempFolder folder;
    TestCertificate certificate;
    httplib::SSLServer server;

private:
    std::vector<std::unique_ptr<Gate>> gates;
    int port = 0;
    std::thread thread;
};

