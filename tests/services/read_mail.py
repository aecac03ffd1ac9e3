#!/usr/bin/env python3
"""Reads an .eml file with Python's own mail parser, an independent reader, and prints its decoded
subject, recipient and body as JSON, the body's CRLF line ends as plain line breaks."""
import email
import email.policy
import json
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
print(json.dumps({
    "subject": str(message["subject"]),
    "to": str(message["to"]),
    "from": str(message["from"]),
    "body": message.get_content().replace("\r\n", "\n"),
}, ensure_ascii=False))
