<html>
<body text=black>
</body>
</html>
